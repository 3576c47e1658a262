#include "vesk/shell/Moduleformnew.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "vesk/database/ExpandDbaseObject.h"
#include "vesk/database/TableAccess.h"
#include "vesk/shell/Placement.h"

vcl::LazyForm<TModuleFormNew> ModuleFormNew;

namespace {

constexpr int kHelpContext = 120;

struct TypeText {
  const char* Text;
  int Type;
};
constexpr TypeText kTypeTexts[] = {
    {"M7340-M1", 16},  {"M7340-A1", 80},  {"M7340-B1", 144}, {"M7340-D1", 64},  {"M7340-P1", 128},
    {"M7340-P2", 129}, {"M7340-T1", 48},  {"M7340-W1", 32},  {"M7340-W2", 33},  {"M7340-W3", 34},
    {"M7340-W4", 35},  {"M7340-W5", 36},  {"M7340-W6", 37},  {"M7340-W7", 38},  {"M7340-W8", 39},
    {"M7340-W9", 40},
};

bool IsPlcType(int type) {
  return type == ModuleTypes::P1 || type == ModuleTypes::P2 || type == ModuleTypes::B1;
}

std::string SlotLabel(int slot) {
  static const char hex[] = "0123456789ABCDEF";
  if (slot < 10) return std::to_string(slot);
  return std::to_string(slot) + " (" + hex[slot] + ")";
}

}  // namespace

int TModuleFormNew::TypeOfText(const std::string& text) {
  for (const TypeText& t : kTypeTexts)
    if (text == t.Text) return t.Type;
  return 0;
}

TModuleFormNew::TModuleFormNew(QWidget* owner) : TForm(owner, "ModuleFormNew") {
  SetCaption("Add / Remove Modules");
  SetHelpContext(kHelpContext);
  if (owner) setFont(owner->font());
  if (ObjectTable[ObjectIndex::FirstModule])
    for (int s = 0; s < SlotCount; ++s) ModuleTypes[s] = table::Module(s).ModuleType;

  auto* outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);  // a fixed single border
  auto* grid = new QGridLayout;
  outer->addLayout(grid);
  auto* address = new vcl::TLabel(this, "AddressLabel", "Address");
  auto* heading = new QHBoxLayout;
  heading->addWidget(new vcl::TLabel(this, "ModuleLabel", "Module"));
  heading->addWidget(new vcl::TLabel(this, "TypeLabel", "Type"));
  heading->addStretch(1);
  grid->addWidget(address, 0, 0);
  grid->addLayout(heading, 0, 1);
  for (int s = 0; s < SlotCount; ++s) {
    auto* label = new vcl::TLabel(this, "SlotLabel" + std::to_string(s), SlotLabel(s));
    auto* box = new vcl::TComboBox(this, "ComboBox" + std::to_string(s), vcl::csDropDownList);
    box->SetDropDownCount(12);
    box->SetHelpContext(kHelpContext);
    box->setMinimumWidth(140);
    label->SetFocusControl(box);
    box->OnChange = vcl::Bind(this, &TModuleFormNew::ComboBoxChange);
    box->OnKeyPress = vcl::Bind(this, &TModuleFormNew::module_type_boxKeyPress);
    grid->addWidget(label, s + 1, 0);
    grid->addWidget(box, s + 1, 1);
    ComboBox[s] = box;
  }
  // The main module cannot be changed.
  ComboBox[0]->Items().Add("M7340-M1");
  ComboBox[0]->SetItemIndex(0);

  auto* buttons = new QHBoxLayout;
  OkBtn = new vcl::TButton(this, "OkBtn", "OK");
  OkBtn->SetModalResult(vcl::mrOk);
  CancelBtn = new vcl::TButton(this, "CancelBtn", "Cancel");
  CancelBtn->SetModalResult(vcl::mrCancel);
  CancelBtn->SetCancel(true);
  HelpBtn = new vcl::TButton(this, "HelpBtn", "Help");
  for (vcl::TButton* b : {OkBtn, CancelBtn, HelpBtn}) {
    b->SetHelpContext(kHelpContext);
    buttons->addWidget(b);
  }
  outer->addLayout(buttons);
  HelpBtn->OnClick = vcl::Bind(this, &TModuleFormNew::HelpBtnClick);

  OnActivate = vcl::Bind(this, &TModuleFormNew::FormActivate);
  OnClose = vcl::Bind(this, &TModuleFormNew::FormClose);
  OnHelp = vcl::Bind(this, &TModuleFormNew::FormHelp);
}


void TModuleFormNew::FormActivate(vcl::TObject*) {
  // The dialog is active again whenever a box it opened closes (its own
  // refusal, a help box). Building the lists again then would take the
  // pending choices for the slots' types: they would lose their colour and
  // OK would close as Cancel and drop them. So the lists are built once.
  if (listsBuilt_) return;
  listsBuilt_ = true;
  BuildLists();
}

void TModuleFormNew::BuildLists() {
  PlcModulePresent = false;
  for (int s = 1; s < SlotCount; ++s)
    if (IsPlcType(ModuleTypes[s])) PlcModulePresent = true;

  static const char* const kTelephone[] = {"M7340-T1", "M7340-W1", "M7340-W2", "M7340-W3", "M7340-W4"};
  for (int s = 1; s < SlotCount; ++s) {
    vcl::TComboBox* box = ComboBox[s];
    const int type = ModuleTypes[s];
    box->SetColor(vcl::clWindow);
    box->SetTag(type);
    vcl::TStrings& items = box->Items();
    items.Clear();
    items.Add("empty");
    std::string selected;
    switch (type) {
      case ModuleTypes::Empty:
        items.Add("M7340-A1");
        items.Add("M7340-D1");
        if (!PlcModulePresent) {
          items.Add("M7340-P1");
          items.Add("M7340-P2");
        }
        for (const char* t : kTelephone) items.Add(t);
        selected = "empty";
        break;
      case ModuleTypes::A1:
      case ModuleTypes::D1:
        items.Add(type == ModuleTypes::A1 ? "M7340-A1" : "M7340-D1");
        selected = items[1];
        break;
      case ModuleTypes::P1:
        items.Add("M7340-P1");
        items.Add("M7340-P2");
        selected = "M7340-P1";
        break;
      case ModuleTypes::P2:
        items.Add("M7340-P2");
        selected = "M7340-P2";
        break;
      default:
        if (type == ModuleTypes::T1 || (type >= ModuleTypes::W1 && type <= ModuleTypes::W9)) {
          for (const char* t : kTelephone) items.Add(t);
          // W5 to W9 show as W4 and keep their type unless the box is changed.
          selected = type == ModuleTypes::T1 ? "M7340-T1" : kTelephone[std::min(type - ModuleTypes::W1, 3) + 1];
        }
        break;  // B1 (and anything else): only "empty", nothing selected
    }
    box->SetItemIndex(selected.empty() ? -1 : items.IndexOf(selected));
  }
}

void TModuleFormNew::ModuleTypeChosen(int slot) {
  vcl::TComboBox* box = ComboBox[slot];
  ModuleTypes[slot] = TypeOfText(box->Text());
  box->SetColor(ModuleTypes[slot] != box->Tag() ? vcl::clYellow : vcl::clWindow);
}

void TModuleFormNew::ComboBoxChange(vcl::TObject* Sender) {
  for (int s = 0; s < SlotCount; ++s)
    if (Sender == ComboBox[s]) ModuleTypeChosen(s);
}

void TModuleFormNew::module_type_boxKeyPress(vcl::TObject*, char& Key) {
  if (Key == '\r') {
    Key = 0;
    OkBtn->SetFocus();
  }
}

void TModuleFormNew::FormClose(vcl::TObject*, vcl::TCloseAction& Action) {
  int count = 0, second = -1;
  for (int s = 1; s < SlotCount; ++s)
    if (IsPlcType(ModuleTypes[s]) && ++count == 2) second = s;
  if (ModalResult() == vcl::mrCancel) return;
  if (count >= 2) {
    platform::MessageBox("Add/Remove Modules", "Only one M7340-P1 or M7340-P2 is allowed", platform::MsgIcon::Error,
                         platform::mbOK);
    ComboBox[second]->SetFocus();
    Action = vcl::caNone;
    return;
  }
  bool anyChanged = false;
  for (int s = 1; s < SlotCount; ++s)
    if (ComboBox[s]->Color() == vcl::clYellow) anyChanged = true;
  // Nothing to apply: the dialog ends as if cancelled.
  if (!anyChanged) SetModalResult(vcl::mrCancel);
}

void TModuleFormNew::HelpBtnClick(vcl::TObject*) { vcl::HelpService().ShowContext(kHelpContext); }

bool TModuleFormNew::FormHelp(uint16_t Command, int Data, bool& CallHelp) {
  if (Command == vcl::HELP_CONTEXT || Command == vcl::HELP_CONTEXTPOPUP) vcl::HelpService().ShowContext(Data);
  CallHelp = false;
  return true;
}
