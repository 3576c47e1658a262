// Where the block address editor places an EtherNet/IP block: the instances
// it offers, the default instance and data offset, the offsets in the
// dynamic assemblies 401 and 402, and block 0 as their head.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "vesk/database/CipTables.h"
#include "vesk/database/TableAccess.h"
#include "vesk/editors/Plcaddr.h"
#include "vesk/editors/Plcaddressrules.h"

namespace {

namespace P = BlockProtocols;
namespace K = BlockKinds;

bool IsIntInstance(int n) { return n >= 201 && n <= 216; }
bool IsBoolInstance(int n) { return n >= 301 && n <= 316; }

// The choice texts of the assembly list: 201-216, 301-316, 401, 402.
std::vector<std::string> BuildAssemblyChoiceTexts() {
  std::vector<std::string> texts;
  for (int i = 0; i < 16; ++i) texts.push_back(std::to_string(201 + i) + " (" + std::to_string(CipIntAlarmCounts[i]) + " words)");
  for (int i = 0; i < 16; ++i) texts.push_back(std::to_string(301 + i) + " (" + std::to_string(CipBoolAlarmCounts[i]) + " bits)");
  texts.push_back("401 (custom)");
  texts.push_back("402 (custom)");
  return texts;
}
const std::vector<std::string> AssemblyChoiceTexts = BuildAssemblyChoiceTexts();

const std::string& ChoiceText(int instance) {
  if (IsIntInstance(instance)) return AssemblyChoiceTexts[size_t(instance - 201)];
  if (IsBoolInstance(instance)) return AssemblyChoiceTexts[size_t(16 + instance - 301)];
  return AssemblyChoiceTexts[instance == 401 ? 32 : 33];
}

// The instance a choice text begins with.
int InstanceOfChoice(const std::string& text) {
  return platform::StrToIntDef(text.substr(0, text.find(' ')), 0);
}

}  // namespace

int TPlcAddrForm::InstanceBlocks(int instance) {
  if (IsIntInstance(instance)) return CipIntAlarmCounts[instance - 201] / 16;
  if (IsBoolInstance(instance)) return CipBoolAlarmCounts[instance - 301] / 16;
  return 0;
}

int TPlcAddrForm::FindCipBlock(int instance) const {
  for (int b = 0; b < table::BlockCount; ++b)
    if (CipBlockInAssembly(b, instance)) return b;
  return -1;
}

void TPlcAddrForm::FillAssemblyList() {
  vcl::TStrings& items = assemblyList->Items();
  items.Clear();
  // Bit blocks may join 401. Block 0 (whose entries are locked while it is
  // an EtherNet/IP block) is offered the dynamic assembly it heads, so that
  // it shows as what it is.
  const int headOf = BlockNumber == 0 && IsDynamic(FileNumber) ? FileNumber : 0;
  Offer401 = Kind == K::Bit || headOf == 401;
  const int family = Kind == K::Bit ? 301 : 201;
  for (int instance = family; instance < family + 16; ++instance) {
    const int first = FindCipBlock(instance);
    if (first < 0 || (BlockNumber >= first && BlockNumber <= first + InstanceBlocks(instance) - 1))
      items.Add(ChoiceText(instance));
  }
  if (Offer401) items.Add(ChoiceText(401));
  if (Allow402 && (BlockNumber >= std::max(0, LastCipBlock(402)) || Kind == K::Bit || headOf == 402))
    items.Add(ChoiceText(402));
  ShowIp();
  const bool known = IsIntInstance(FileNumber) || IsBoolInstance(FileNumber) || IsDynamic(FileNumber);
  const int selected = known ? items.IndexOf(ChoiceText(FileNumber)) : -1;
  assemblyList->SetItemIndex(selected);
  if (selected < 0) {
    assemblyList->Font().SetColor(vcl::clRed);
    address->SetText("");
  } else {
    assemblyList->Font().SetColor(vcl::clWindowText);
    address->SetText(std::to_string(StartRegister));
  }
  if (Kind != K::Bit) {
    RegisterType = 'W';
    Kind = K::Analog;
  } else {
    RegisterType = 'D';
  }
}

int TPlcAddrForm::DynamicAssemblyOffset(int instance) const {
  int offset = 16;
  for (int b = 1; b < BlockNumber; ++b)
    offset += CipBlockInAssembly(b, instance) && table::Block(b).Kind == K::Analog ? 16 : 1;
  return offset;
}

bool TPlcAddrForm::DefaultCipPlacement(int& kind, int& instance, int& offset) const {
  const int b = BlockNumber;
  if (b < 1) return false;
  const AlmBlockDbaseObject& previous = table::Block(b - 1);
  if (previous.Protocol == P::EtherNetIp) {
    const int a = instance != 0 ? instance : previous.FileNumber;
    kind = previous.Kind;
    const int first = FindCipBlock(a);
    if (first < 0) return false;
    if (IsDynamic(a)) {
      instance = a;
      offset = DynamicAssemblyOffset(a);
      return true;
    }
    if (b < first || b > first + InstanceBlocks(a) - 1) return false;
    instance = a;
    offset = (b - first) * 16;
    return true;
  }
  if (IsIntInstance(instance) || IsBoolInstance(instance)) {
    const int first = FindCipBlock(instance);
    kind = IsBoolInstance(instance) ? K::Bit : K::Analog;
    offset = first >= 0 ? (b - first) * 16 : 0;
    return true;
  }
  if (instance != 0) return false;
  for (int family : {301, 201}) {
    for (int a = family; a < family + 16; ++a) {
      const int first = FindCipBlock(a);
      if (first < 0 || b < first || b > first + InstanceBlocks(a) - 1) continue;
      kind = family == 301 ? K::Bit : K::Analog;
      instance = a;
      offset = (b - first) * 16;
      return true;
    }
  }
  return false;
}

void TPlcAddrForm::assemblyListChange(vcl::TObject*) {
  if (!assemblyList->Focused()) return;
  FileNumber = InstanceOfChoice(assemblyList->Text());
  if (IsDynamic(FileNumber)) {
    StartRegister = DynamicAssemblyOffset(FileNumber);
  } else {
    int kind = Kind, instance = FileNumber, offset = 0;
    StartRegister = DefaultCipPlacement(kind, instance, offset) ? offset : 0;
  }
  ShowAddressControls();
}

bool TPlcAddrForm::DecideHeadRules() {
  const AlmBlockDbaseObject& block0 = table::Block(0);
  const bool dynamic = BaseProtocol(Protocol) == P::EtherNetIp && IsDynamic(FileNumber);
  bool block0IsCip = block0.Protocol == P::EtherNetIp;
  if (dynamic) {
    if (block0IsCip && block0.FileNumber != FileNumber) {
      const int answer = platform::MessageBox(
          "Confirm", "Using this Assembly will also change the settings for block 0.\nContinue?",
          platform::MsgIcon::Warning, platform::mbYesNoCancel);
      if (answer != platform::mrYes) return false;
    }
    PendingChanges.Block0 = PlcAddrPendingChanges::Block0Head;
    PendingChanges.HeadInstance = FileNumber;
    PendingChanges.HeadSlot = ModuleSlot;
    for (int k = 0; k < 4; ++k) PendingChanges.HeadIp[k] = PlcIp[k];
    block0IsCip = true;
  }
  bool used = false;
  for (int b = 1; b < table::BlockCount && !used; ++b) {
    if (b == BlockNumber)
      used = dynamic;
    else
      used = table::Block(b).Protocol == P::EtherNetIp && IsDynamic(table::Block(b).FileNumber);
  }
  if (!used && block0IsCip) PendingChanges.Block0 = PlcAddrPendingChanges::Block0Defaults;
  return true;
}
