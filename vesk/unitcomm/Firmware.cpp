#include "vesk/unitcomm/Firmware.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/vcl/Help.h"
#include "platform/vcl/Placement.h"
#include "platform/vcl/Settings.h"

TFlashDialog* FlashDialog = nullptr;

using binding::BindButton;
using binding::BindList;
using binding::BindText;
using binding::BindTo;

std::string FactoryFilePath() { return vcl::ProgramFolder() + FlashEngine::kFactoryFileName; }

bool FactoryFilePresent() { return QFileInfo(QString::fromStdString(FactoryFilePath())).isFile(); }

TFlashDialog::TFlashDialog(QWidget* owner, PgmEngine& engine)
    : vcl::TForm(owner, "FlashDialog"),
      FlashEngine(engine),
      modules_foundList(new vcl::TListBox(this, "modules_found")),
      selected_moduleList(new vcl::TListBox(this, "selected_module")),
      Firmware_BoxList(new vcl::TListBox(this, "Firmware_Box")),
      comportBox(new vcl::TComboBox(this, "comport")),
      ConnectHWButton(new vcl::TButton(this, "ConnectHW", "Connect")),
      OpenFirmwareButton(nullptr),
      WriteFirmwareButton(nullptr),
      HelpBtn(new vcl::TButton(this, "HelpBtn", "&Help")),
      CancelBtn(new vcl::TButton(this, "CancelBtn", "Close")),
      RestartSystemButton(new vcl::TButton(this, "RestartSystem", "Start System")),
      ExpandButtonButton(new vcl::TButton(this, "ExpandButton", ">>")),
      FirmwareGroupBox(new vcl::TGroupBox(this, "FirmwareGroup", "Firmware")),
      pgmactivityLabel(new vcl::TLabel(this, "pgmactivity")),
      pgmstatusLabel(new vcl::TLabel(this, "pgmstatus")),
      TimeSliceTimerControl(new vcl::TTimer(this, "TimeSliceTimer")) {
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  if (owner) setFont(owner->font());
  ProgramFolder = vcl::ProgramFolder();
  OpenFirmwareButton = new vcl::TButton(FirmwareGroupBox, "OpenFirmware", "&Open...");
  WriteFirmwareButton = new vcl::TButton(FirmwareGroupBox, "WriteFirmware", "Send");

  modules_foundList->SetHelpContext(951);
  selected_moduleList->SetHelpContext(952);
  Firmware_BoxList->SetHelpContext(953);
  comportBox->SetHelpContext(954);
  ConnectHWButton->SetHelpContext(955);
  WriteFirmwareButton->SetHelpContext(957);
  pgmactivityLabel->SetHelpContext(959);
  pgmstatusLabel->SetHelpContext(959);
  SetHelpContext(950);
  CancelBtn->SetModalResult(platform::mrCancel);
  CancelBtn->SetCancel(true);
  pgmactivityLabel->SetWordWrap(true);
  pgmstatusLabel->SetWordWrap(true);
  modules_foundList->setMinimumHeight(260);

  auto* firmwareLayout = new QHBoxLayout(FirmwareGroupBox);
  firmwareLayout->addWidget(OpenFirmwareButton);
  firmwareLayout->addWidget(WriteFirmwareButton);
  auto* portRow = new QHBoxLayout;
  portRow->addWidget(comportBox, 1);
  portRow->addWidget(ConnectHWButton);
  auto* right = new QVBoxLayout;
  right->addLayout(portRow);
  right->addWidget(selected_moduleList, 1);
  right->addWidget(FirmwareGroupBox);
  right->addWidget(Firmware_BoxList, 1);
  auto* lists = new QHBoxLayout;
  lists->addWidget(modules_foundList, 3);
  lists->addLayout(right, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(RestartSystemButton);
  buttons->addStretch(1);
  buttons->addWidget(HelpBtn);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(ExpandButtonButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addWidget(pgmactivityLabel);
  layout->addWidget(pgmstatusLabel);
  layout->addLayout(buttons);

  BindControls();

  comportBox->OnChange = [this](vcl::TObject*) { comportChange(); };
  ConnectHWButton->OnClick = [this](vcl::TObject*) { ConnectHWClick(); };
  for (vcl::TListBox* list : {modules_foundList, selected_moduleList, Firmware_BoxList})
    list->OnClick = [this](vcl::TObject*) { modules_foundClick(); };
  modules_foundList->OnDblClick = [this](vcl::TObject*) { modules_foundDblClick(); };
  OpenFirmwareButton->OnClick = [this](vcl::TObject*) { OpenFirmwareClick(); };
  WriteFirmwareButton->OnClick = [this](vcl::TObject*) { WriteFirmwareClick(); };
  RestartSystemButton->OnClick = [this](vcl::TObject*) { RestartSystemClick(); };
  HelpBtn->OnClick = [this](vcl::TObject*) { HelpBtnClick(); };
  // The dialog starts afresh each time it is shown (not when it becomes
  // active again after one of its own message boxes, which would stop an
  // upgrade under way).
  OnShow = [this](vcl::TObject*) { FormActivate(); };
  OnClose = [this](vcl::TObject*, vcl::TCloseAction&) { FormClose(); };
  OnCloseQuery = [this](vcl::TObject*, bool& canClose) { canClose = FormCloseQuery(); };
  OnHelp = [this](uint16_t command, int data, bool& callHelp) { return FormHelp(command, data, callHelp); };

  // The machine's 10 ms timer is this form's timer.
  binding::BindTimer(TimeSliceTimer, TimeSliceTimerControl);
  vcl::CentreOnOwnerWhenShown(this);
  FlashDialog = this;
}

TFlashDialog::~TFlashDialog() {
  binding::UnbindTimer(TimeSliceTimer, TimeSliceTimerControl);
  if (FlashDialog == this) FlashDialog = nullptr;
}

void TFlashDialog::BindControls() {
  BindTo(WindowCaption, [this] { return vcl::TForm::Caption(); }, [this](const std::string& t) { SetCaption(t); });
  BindTo(FormWidth, [this] { return width(); }, [this](const int& w) { setFixedWidth(w); });
  BindText(pgmactivity, pgmactivityLabel);
  BindText(pgmstatus, pgmstatusLabel);
  BindTo(FirmwareGroup.Caption, [this] { return FirmwareGroupBox->Caption(); },
         [this](const std::string& t) { FirmwareGroupBox->SetCaption(t); });
  binding::BindVisibleEnabled(&FirmwareGroup.Visible, nullptr, FirmwareGroupBox);
  BindList(modules_found, modules_foundList, lines_[0]);
  BindList(selected_module, selected_moduleList, lines_[1]);
  BindList(Firmware_Box, Firmware_BoxList, lines_[2]);
  BindList(comport, comportBox, lines_[3]);
  BindButton(ConnectHW, ConnectHWButton);
  BindButton(OpenFirmware, OpenFirmwareButton);
  BindButton(WriteFirmware, WriteFirmwareButton);
  BindButton(RestartSystem, RestartSystemButton);
  BindButton(ExpandButton, ExpandButtonButton);
}

void TFlashDialog::CloseDialog() { Close(); }

void TFlashDialog::HelpBtnClick() { vcl::HelpService().ShowContext(950); }

bool TFlashDialog::FormHelp(uint16_t command, int data, bool& callHelp) {
  return vcl::ShowHelpRequest(command, data, callHelp);
}
