#include "vesk/unitcomm/Firmware.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/vcl/Help.h"
#include "platform/vcl/Placement.h"
#include "platform/vcl/Settings.h"
#include "vesk/unitcomm/UpgradeFailureSummary.h"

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
  auto* main = new QVBoxLayout;
  main->addLayout(lists, 1);
  main->addWidget(pgmactivityLabel);
  main->addWidget(pgmstatusLabel);
  main->addLayout(buttons);
  BuildFactoryPanel();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(main, 1);
  layout->addWidget(FactoryPanel);

  BindControls();

  comportBox->OnChange = [this](vcl::TObject*) { comportChange(); };
  ConnectHWButton->OnClick = [this](vcl::TObject*) { ConnectHWClick(); };
  for (vcl::TListBox* list : {modules_foundList, selected_moduleList, Firmware_BoxList})
    list->OnClick = [this](vcl::TObject*) { modules_foundClick(); };
  modules_foundList->OnDblClick = [this](vcl::TObject*) { modules_foundDblClick(); };
  OpenFirmwareButton->OnClick = [this](vcl::TObject*) { OpenFirmwareClick(); };
  WriteFirmwareButton->OnClick = [this](vcl::TObject*) { WriteFirmwareClick(); };
  RestartSystemButton->OnClick = [this](vcl::TObject*) { RestartSystemClick(); };
  ExpandButtonButton->OnClick = [this](vcl::TObject*) { ExpandButtonClick(); };
  moduleboxBox->OnChange = [this](vcl::TObject*) { moduleboxChange(); };
  for (vcl::TComboBox* box : {yearboxBox, weekboxBox, numberboxBox})
    box->OnChange = [this](vcl::TObject*) { yearboxChange(); };
  for (vcl::TComboBox* box : {majorboxBox, minorboxBox})
    box->OnChange = [this](vcl::TObject*) { majorboxChange(); };
  SerialNumButton->OnClick = [this](vcl::TObject*) { SerialSend(); };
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
  FlashDialog = this;
}

TFlashDialog::~TFlashDialog() {
  binding::UnbindTimer(TimeSliceTimer, TimeSliceTimerControl);
  if (FlashDialog == this) FlashDialog = nullptr;
}

void TFlashDialog::BuildFactoryPanel() {
  // The panel lies beyond the narrow dialog's width: it shows while the
  // dialog is wide.
  FactoryPanel = new QWidget(this);
  FactoryPanel->setObjectName("FactoryPanel");
  FactoryPanel->setFixedWidth(kWideWidth - kNarrowWidth - 12);
  FactoryPanel->setVisible(false);
  moduleboxBox = new vcl::TComboBox(FactoryPanel, "modulebox");
  module_number_textLabel = new vcl::TLabel(FactoryPanel, "module_number_text");
  yearboxBox = new vcl::TComboBox(FactoryPanel, "yearbox");
  weekboxBox = new vcl::TComboBox(FactoryPanel, "weekbox");
  numberboxBox = new vcl::TComboBox(FactoryPanel, "numberbox");
  serialtextLabel = new vcl::TLabel(FactoryPanel, "serialtext");
  ChangeserialtextLabel = new vcl::TLabel(FactoryPanel, "Changeserialtext", "new serial");
  majorboxBox = new vcl::TComboBox(FactoryPanel, "majorbox");
  minorboxBox = new vcl::TComboBox(FactoryPanel, "minorbox");
  FullHWLabel = new vcl::TLabel(FactoryPanel, "FullHW");
  changeversiontextLabel = new vcl::TLabel(FactoryPanel, "changeversiontext", "new version");
  SerialNumButton = new vcl::TButton(FactoryPanel, "SerialNum", "Send to Target");
  WrongModuleLabel = new vcl::TLabel(FactoryPanel, "WrongModule", "WRONG MODULE");
  ChangeserialtextLabel->Font().SetColor(vcl::clBlue);
  changeversiontextLabel->Font().SetColor(vcl::clBlue);
  WrongModuleLabel->Font().SetColor(vcl::clRed);
  WrongModuleLabel->Font().SetStyle(vcl::fsBold);
  WrongModuleLabel->SetVisible(false);
  moduleboxBox->SetHelpContext(980);
  module_number_textLabel->SetHelpContext(981);
  for (vcl::TComboBox* box : {yearboxBox, weekboxBox, numberboxBox}) box->SetHelpContext(984);
  serialtextLabel->SetHelpContext(985);
  ChangeserialtextLabel->SetHelpContext(985);
  for (vcl::TComboBox* box : {majorboxBox, minorboxBox}) box->SetHelpContext(986);
  FullHWLabel->SetHelpContext(987);
  changeversiontextLabel->SetHelpContext(987);
  SerialNumButton->SetHelpContext(989);

  auto* model = new vcl::TLabel(FactoryPanel, "ModelLabel", "&Model");
  model->SetFocusControl(moduleboxBox);
  auto* serial = new vcl::TLabel(FactoryPanel, "SerialLabel", "S&erial number");
  serial->SetFocusControl(yearboxBox);
  auto* version = new vcl::TLabel(FactoryPanel, "VersionLabel", "H&ardware version");
  version->SetFocusControl(majorboxBox);
  auto* grid = new QGridLayout(FactoryPanel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(model, 0, 0, 1, 3);
  grid->addWidget(moduleboxBox, 1, 0, 1, 2);
  grid->addWidget(module_number_textLabel, 1, 2);
  grid->addWidget(serial, 2, 0, 1, 3);
  grid->addWidget(yearboxBox, 3, 0);
  grid->addWidget(weekboxBox, 3, 1);
  grid->addWidget(numberboxBox, 3, 2);
  grid->addWidget(serialtextLabel, 4, 0, 1, 2);
  grid->addWidget(ChangeserialtextLabel, 4, 2);
  grid->addWidget(version, 5, 0, 1, 3);
  grid->addWidget(majorboxBox, 6, 0);
  grid->addWidget(minorboxBox, 6, 1);
  grid->addWidget(FullHWLabel, 7, 0, 1, 2);
  grid->addWidget(changeversiontextLabel, 7, 2);
  grid->addWidget(SerialNumButton, 8, 0, 1, 3);
  grid->addWidget(WrongModuleLabel, 9, 0, 1, 3);
  grid->setRowStretch(10, 1);
}

void TFlashDialog::BindControls() {
  BindTo(WindowCaption, [this] { return vcl::TForm::Caption(); }, [this](const std::string& t) { SetCaption(t); });
  BindTo(FormWidth, [this] { return width(); },
         [this](const int& w) {
           FactoryPanel->setVisible(w > kNarrowWidth);
           setFixedWidth(w);
         });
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
  BindList(modulebox, moduleboxBox, lines_[4]);
  BindList(yearbox, yearboxBox, lines_[5]);
  BindList(weekbox, weekboxBox, lines_[6]);
  BindList(numberbox, numberboxBox, lines_[7]);
  BindList(majorbox, majorboxBox, lines_[8]);
  BindList(minorbox, minorboxBox, lines_[9]);
  BindText(module_number_text, module_number_textLabel);
  BindText(serialtext, serialtextLabel);
  BindText(Changeserialtext, ChangeserialtextLabel);
  BindText(FullHW, FullHWLabel);
  BindText(changeversiontext, changeversiontextLabel);
  BindText(WrongModule, WrongModuleLabel);
  BindButton(SerialNum, SerialNumButton);
}

void TFlashDialog::CloseDialog() { Close(); }

void TFlashDialog::ShowFailureReport() {
  TUpgradeFailureSummary report(this, *this);
  report.ShowModal();
}

void TFlashDialog::HelpBtnClick() { vcl::HelpService().ShowContext(950); }

bool TFlashDialog::FormHelp(uint16_t command, int data, bool& callHelp) {
  return vcl::ShowHelpRequest(command, data, callHelp);
}
