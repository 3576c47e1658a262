#include "vesk/unitcomm/Btaddrform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/core/Prompt.h"
#include "platform/vcl/Placement.h"
#include "vesk/database/Utilities.h"

namespace {

constexpr int kHelpContext = 122;
constexpr int kManufacturerCodeMax = 255;
constexpr uint32_t kSerialNumberMax = 16777215;  // 24 bits
// A model whose ID is an ESN: its ID text is the ESN's.
constexpr int kEsnModel = 60;

bool AllDigits(const std::string& text, size_t length) {
  return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The digits of text from first, count of them, as a number (the caller has
// checked that they are digits).
uint64_t Digits(const std::string& text, size_t first, size_t count) {
  uint64_t v = 0;
  for (size_t i = first; i < first + count; ++i) v = v * 10 + uint64_t(text[i] - '0');
  return v;
}

}  // namespace

TBtAddrForm::TBtAddrForm(QWidget* owner) : TForm(owner, "BtAddrForm") {
  SetCaption("Remote Device");
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
  vcl::UseOwnerWindowFont(*this, owner);
  SetHelpContext(kHelpContext);

  GroupBox1 = new vcl::TGroupBox(this, "GroupBox1", "Remote Device Reference");
  block_num = new vcl::TEdit(GroupBox1, "block_num");
  block_num->SetMaxLength(16);
  block_num->SetEnabled(false);
  type_box = new vcl::TComboBox(GroupBox1, "type_box", vcl::csDropDownList);
  type_box->SetDropDownCount(15);
  for (const BtAddrModel& m : BtAddrModels) type_box->Items().Add(m.Text);
  device_id = new vcl::TEdit(GroupBox1, "device_id");
  device_id->SetMaxLength(20);
  device_id->SetHelpContext(123);
  BlockLabel = new vcl::TLabel(GroupBox1, "BlockLabel", "Block Number");
  ModelLabel = new vcl::TLabel(GroupBox1, "ModelLabel", "Device Model");
  ID_label = new vcl::TLabel(GroupBox1, "ID_label", "Device ID");
  BlockLabel->SetFocusControl(block_num);
  ModelLabel->SetFocusControl(type_box);
  ID_label->SetFocusControl(device_id);
  OkBtn = new vcl::TButton(this, "OkBtn", "OK");
  OkBtn->SetModalResult(vcl::mrOk);
  CancelBtn = new vcl::TButton(this, "CancelBtn", "Cancel");
  CancelBtn->SetModalResult(vcl::mrCancel);
  CancelBtn->SetCancel(true);
  HelpBtn = new vcl::TButton(this, "HelpBtn", "Help");

  auto* grid = new QGridLayout(GroupBox1);
  grid->addWidget(BlockLabel, 0, 0);
  grid->addWidget(block_num, 0, 1);
  grid->addWidget(ModelLabel, 1, 0);
  grid->addWidget(type_box, 1, 1);
  grid->addWidget(ID_label, 2, 0);
  grid->addWidget(device_id, 2, 1);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (vcl::TButton* b : {OkBtn, CancelBtn, HelpBtn}) buttons->addWidget(b);
  layout->addLayout(buttons);
  resize(340, 180);

  using vcl::Bind;
  OkBtn->OnClick = Bind(this, &TBtAddrForm::OkBtnClick);
  HelpBtn->OnClick = Bind(this, &TBtAddrForm::HelpBtnClick);
  type_box->OnChange = Bind(this, &TBtAddrForm::type_boxChange);
  type_box->OnKeyPress = Bind(this, &TBtAddrForm::FormKeyPress);
  device_id->OnExit = Bind(this, &TBtAddrForm::device_idExit);
  device_id->OnKeyUp = Bind(this, &TBtAddrForm::device_idKeyUp);
  device_id->OnKeyPress = Bind(this, &TBtAddrForm::FormKeyPress);
  OnKeyPress = Bind(this, &TBtAddrForm::FormKeyPress);
  OnShow = Bind(this, &TBtAddrForm::FormShow);
  OnHelp = Bind(this, &TBtAddrForm::FormHelp);
}

bool TBtAddrForm::IdPassesRule(int modelCode, const std::string& text) {
  if (BtAddrModelTakesImei(modelCode)) return AllDigits(text, 15);
  // The two parts of an ESN fill one byte and three bytes of the ID: a part
  // too large for them is refused rather than cut.
  return AllDigits(text, 11) && Digits(text, 0, 3) <= kManufacturerCodeMax && Digits(text, 3, 8) <= kSerialNumberMax;
}

bool TBtAddrForm::DecodeDecImeiString(const std::string& text) {
  const std::string id = RemoveSpaces(text);
  if (!AllDigits(id, 15)) return false;
  const uint64_t number = Digits(id, 0, 15);
  for (int i = 0; i < 8; ++i) IdBytes[i] = int((number >> (8 * (7 - i))) & 0xFF);
  DeviceIdText = id;
  return true;
}

bool TBtAddrForm::DecodeDecEsnString(const std::string& text) {
  const std::string id = RemoveSpaces(text);
  if (!IdPassesRule(kEsnModel, id)) return false;
  const uint32_t serial = uint32_t(Digits(id, 3, 8));
  IdBytes[0] = IdBytes[1] = IdBytes[2] = IdBytes[3] = 0;
  IdBytes[4] = int(Digits(id, 0, 3));
  IdBytes[5] = int(serial >> 16);
  IdBytes[6] = int((serial >> 8) & 0xFF);
  IdBytes[7] = int(serial & 0xFF);
  // The ESN's text: the manufacturer code, a blank, the serial number.
  DeviceIdText = BtAddrDeviceIdText(kEsnModel, IdBytes);
  return true;
}

void TBtAddrForm::FormShow(vcl::TObject*) {
  block_num->SetText(std::to_string(BlockNumber));
  type_box->SetItemIndex(BtAddrModelItem(ModelCode));
  device_id->SetText(ModelCode == 255 ? std::string() : DeviceIdText);
}

void TBtAddrForm::FormKeyPress(vcl::TObject*, char& Key) {
  if (Key == '\r') OkBtn->SetFocus();
}

bool TBtAddrForm::FormHelp(uint16_t Command, int Data, bool& CallHelp) {
  return vcl::ShowHelpRequest(Command, Data, CallHelp);
}

void TBtAddrForm::type_boxChange(vcl::TObject*) {
  const int item = type_box->ItemIndex();
  if (item >= 0 && item < BtAddrModelCount) ModelCode = BtAddrModels[item].Code;
  device_idExit(device_id);
}

void TBtAddrForm::device_idExit(vcl::TObject*) {
  const bool passes = IdPassesRule(ModelCode, RemoveSpaces(device_id->Text()));
  device_id->Font().SetColor(passes ? vcl::clWindowText : vcl::clRed);
}

void TBtAddrForm::device_idKeyUp(vcl::TObject* Sender, uint16_t&, vcl::TShiftState) { device_idExit(Sender); }

void TBtAddrForm::OkBtnClick(vcl::TObject*) {
  const std::string id = RemoveSpaces(device_id->Text());
  const char* refusal = nullptr;
  if (ModelCode == 255) {
    DeviceIdText = " - ";  // the ID bytes stay as they are
  } else if (BtAddrModelTakesImei(ModelCode)) {
    if (!DecodeDecImeiString(id))
      refusal = "The Device ID for this model is the IMEI.\nIt must be a 15 digit number.";
  } else if (!AllDigits(id, 11)) {
    refusal = "The Device ID for this model is the ESN.\nIt must be an 11 digit number.";
  } else if (!DecodeDecEsnString(id)) {
    // Eleven digits whose parts do not fit their bytes: the message names
    // the part's ranges, since the number of digits is right.
    refusal = "The Device ID for this model is the ESN.\n"
              "Its first 3 digits (the manufacturer code) must be 0 to 255\n"
              "and its last 8 digits (the serial number) 0 to 16777215.";
  }
  if (!refusal) return;
  platform::MessageBox("Device ID Edit", refusal, platform::MsgIcon::Error, platform::mbOK);
  device_id->Font().SetColor(vcl::clRed);
  device_id->SetFocus();
  SetModalResult(vcl::mrNone);  // the dialog stays open
}

void TBtAddrForm::HelpBtnClick(vcl::TObject*) { vcl::HelpService().ShowContext(kHelpContext); }
