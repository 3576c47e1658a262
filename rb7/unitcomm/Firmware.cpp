#include "rb7/unitcomm/Firmware.h"

#include "platform/vcl/Placement.h"
#include "platform/vcl/Settings.h"
#include "rb7/unitcomm/Pgm.h"

namespace rb7 {

TFlashDialog* FlashDialog = nullptr;

using binding::BindButton;
using binding::BindList;
using binding::BindText;
using binding::BindTo;
using binding::BindVisibleEnabled;

namespace {

// The window's frame around the client area: the sizes the wizard sets are
// the window's own, as the dialog's description gives them.
constexpr int kFrameWidth = 8, kFrameHeight = 34;

// Places a control at a fixed spot of its container (the wizard moves some).
void Place(vcl::TControl* c, int left, int top, int width, int height) {
  c->Widget()->setGeometry(left, top, width, height);
}

void BindPlace(Property<int>* left, Property<int>* top, vcl::TControl* c) {
  QWidget* w = c->Widget();
  // The control keeps the place the layout gave it.
  if (left) *left = w->x();
  if (top) *top = w->y();
  if (left) BindTo(*left, [w] { return w->x(); }, [w](const int& x) { w->move(x, w->y()); });
  if (top) BindTo(*top, [w] { return w->y(); }, [w](const int& y) { w->move(w->x(), y); });
}

void BindGroup(FlashGroup& group, vcl::TControl* c) {
  BindVisibleEnabled(&group.Visible, &group.Enabled, c);
  BindPlace(&group.Left, &group.Top, c);
}

void BindPlacedButton(FlashButton& button, vcl::TButton* b) {
  BindButton(button, b);
  BindPlace(nullptr, &button.Top, b);
}

vcl::TLabel* AddLabel(QWidget* parent, const std::string& name, const std::string& text, int left, int top,
                     int width) {
  auto* label = new vcl::TLabel(parent, name, text);
  Place(label, left, top, width, 16);
  return label;
}

}  // namespace

TFlashDialog::TFlashDialog(QWidget* owner, TPgmForm& engine) : vcl::TForm(owner, "FlashDialog"), FlashEngine(engine) {
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  if (owner) setFont(owner->font());
  ProgramFolder = vcl::ProgramFolder();
  BuildLayout();
  BindControls();
  BindHandlers();
  FlashDialog = this;
  // The dialog starts at its creation.
  FormActivate();
}

TFlashDialog::~TFlashDialog() {
  binding::UnbindTimer(TimeSliceTimer, TimeSliceTimerControl);
  if (FlashDialog == this) FlashDialog = nullptr;
}

void TFlashDialog::BuildLayout() {
  // The instruction with the one button that moves the wizard on.
  UpgradeInstructionsTextBox = new vcl::TGroupBox(this, "UpgradeInstructionsTextBox");
  Place(UpgradeInstructionsTextBox, 8, 4, 556, 44);
  UpgradeInstructionsLabel = new vcl::TLabel(UpgradeInstructionsTextBox, "UpgradeInstructions");
  UpgradeInstructionsLabel->Font().SetStyle(vcl::fsBold);
  Place(UpgradeInstructionsLabel, 10, 14, 440, 20);
  UpgradeNextButtonButton = new vcl::TButton(UpgradeInstructionsTextBox, "UpgradeNextButton", "Next");
  ConnectHWButton = new vcl::TButton(UpgradeInstructionsTextBox, "ConnectHW", "Next");
  ConnectHWButton->SetHint("Press to connect to the Rb7");
  OpenFirmwareButton = new vcl::TButton(UpgradeInstructionsTextBox, "OpenFirmware", "Open");
  OpenFirmwareButton->SetHint("Press to open an upgrade file");
  WriteFirmwareButton = new vcl::TButton(UpgradeInstructionsTextBox, "WriteFirmware", "Next");
  WriteFirmwareButton->SetHint("Press to send the upgrade to the Rb7");
  for (vcl::TButton* b : {UpgradeNextButtonButton, ConnectHWButton, OpenFirmwareButton, WriteFirmwareButton})
    Place(b, 466, 10, 80, 26);
  ExpandButtonButton = new vcl::TButton(this, "ExpandButton", ">>");
  Place(ExpandButtonButton, 572, 14, 34, 26);

  SerialGroupBox = new vcl::TGroupBox(this, "SerialGroup", "Serial Port");
  Place(SerialGroupBox, 8, 48, 250, 42);
  comportBox = new vcl::TComboBox(SerialGroupBox, "comport");
  Place(comportBox, 8, 15, 234, 22);

  ModuleInfoGroupBox = new vcl::TGroupBox(this, "ModuleInfoGroup", "Rb7 Information");
  Place(ModuleInfoGroupBox, 8, 92, 254, 132);
  selectedModuleList = new vcl::TListBox(ModuleInfoGroupBox, "selectedModule");
  Place(selectedModuleList, 8, 18, 238, 106);
  FileGroupBox = new vcl::TGroupBox(this, "FileGroup", "Upgrade File Information");
  Place(FileGroupBox, 270, 92, 336, 132);
  FirmwareBoxList = new vcl::TListBox(FileGroupBox, "FirmwareBox");
  Place(FirmwareBoxList, 8, 18, 320, 106);

  StatusBox = new vcl::TGroupBox(this, "Status", "Status");
  Place(StatusBox, 8, 130, 598, 90);
  pgmstatusLabel = new vcl::TLabel(StatusBox, "pgmstatus");
  Place(pgmstatusLabel, 10, 18, 578, 30);
  pgmactivityLabel = new vcl::TLabel(StatusBox, "pgmactivity");
  Place(pgmactivityLabel, 10, 50, 578, 34);
  pgmstatusLabel->SetWordWrap(true);
  pgmactivityLabel->SetWordWrap(true);
  XferProgressBar = new vcl::TCGauge(StatusBox, "XferProgressBar");
  XferProgressBar->SetVisible(false);
  WrongModuleLabel = new vcl::TLabel(this, "WrongModule", "WRONG MODULE");
  WrongModuleLabel->Font().SetColor(vcl::clRed);
  Place(WrongModuleLabel, 300, 4, 120, 20);

  UpgradeStartOverButtonButton = new vcl::TButton(this, "UpgradeStartOverButton", "Start Over");
  ResetRb7Button = new vcl::TButton(this, "ResetRb7", "Reset Rb7");
  HelpBtnButton = new vcl::TButton(this, "HelpBtn", "&Help");
  CancelBtnButton = new vcl::TButton(this, "CancelBtn", "Close");
  Place(UpgradeStartOverButtonButton, 8, 230, 90, 26);
  Place(ResetRb7Button, 106, 230, 90, 26);
  Place(HelpBtnButton, 420, 230, 90, 26);
  Place(CancelBtnButton, 516, 230, 90, 26);
  CancelBtnButton->SetCancel(true);

  // The factory panel, right of the width the dialog normally has.
  SerialNumberGroup = new vcl::TGroupBox(this, "SerialNumberGroup", "Serial Number");
  Place(SerialNumberGroup, 618, 4, 270, 112);
  AddLabel(SerialNumberGroup, "YearLabel", "Year", 10, 18, 80);
  AddLabel(SerialNumberGroup, "WeekLabel", "Week", 98, 18, 70);
  AddLabel(SerialNumberGroup, "NumberLabel", "Number", 176, 18, 80);
  yearboxBox = new vcl::TComboBox(SerialNumberGroup, "yearbox");
  weekboxBox = new vcl::TComboBox(SerialNumberGroup, "weekbox");
  numberboxBox = new vcl::TComboBox(SerialNumberGroup, "numberbox");
  Place(yearboxBox, 10, 36, 80, 22);
  Place(weekboxBox, 98, 36, 70, 22);
  Place(numberboxBox, 176, 36, 84, 22);
  AddLabel(SerialNumberGroup, "SerialInModule", "In module:", 10, 66, 80);
  serialtextLabel = AddLabel(SerialNumberGroup, "serialtext", "", 98, 66, 160);
  ChangeserialtextLabel = AddLabel(SerialNumberGroup, "Changeserialtext", "", 98, 86, 160);
  ChangeserialtextLabel->Font().SetColor(vcl::clBlue);

  HardwareVersionGroup = new vcl::TGroupBox(this, "HardwareVersionGroup", "Hardware Version");
  Place(HardwareVersionGroup, 618, 120, 270, 104);
  AddLabel(HardwareVersionGroup, "MajorLabel", "Major", 10, 18, 70);
  AddLabel(HardwareVersionGroup, "MinorLabel", "Minor", 98, 18, 70);
  majorboxBox = new vcl::TComboBox(HardwareVersionGroup, "majorbox");
  minorboxBox = new vcl::TComboBox(HardwareVersionGroup, "minorbox");
  Place(majorboxBox, 10, 36, 70, 22);
  Place(minorboxBox, 98, 36, 70, 22);
  AddLabel(HardwareVersionGroup, "VersionInModule", "In module:", 10, 66, 80);
  FullHWLabel = AddLabel(HardwareVersionGroup, "FullHW", "", 98, 66, 160);
  changeversiontextLabel = AddLabel(HardwareVersionGroup, "changeversiontext", "", 98, 84, 160);
  changeversiontextLabel->Font().SetColor(vcl::clBlue);

  SerialNumButton = new vcl::TButton(this, "SerialNum", "Send to Target");
  Place(SerialNumButton, 618, 230, 120, 26);
  ListBox1List = new vcl::TListBox(this, "ListBox1");
  Place(ListBox1List, 618, 262, 270, 70);

  TimeSliceTimerControl = new vcl::TTimer(this, "TimeSliceTimer");
  ShowFactoryPanelWhenInside();
}

void TFlashDialog::ShowFactoryPanelWhenInside() {
  for (QWidget* w : std::initializer_list<QWidget*>{SerialNumberGroup, HardwareVersionGroup, SerialNumButton,
                                                    ListBox1List})
    w->setVisible(rect().contains(w->geometry()));
}

void TFlashDialog::BindControls() {
  BindTo(WindowCaption, [this] { return vcl::TForm::Caption(); }, [this](const std::string& t) { SetCaption(t); });
  BindTo(FormWidth, [this] { return width() + kFrameWidth; },
         [this](const int& w) {
           setFixedWidth(w - kFrameWidth);
           ShowFactoryPanelWhenInside();
         });
  BindTo(FormHeight, [this] { return height() + kFrameHeight; },
         [this](const int& h) {
           setFixedHeight(h - kFrameHeight);
           ShowFactoryPanelWhenInside();
         });
  BindGroup(Status, StatusBox);
  BindGroup(SerialGroup, SerialGroupBox);
  BindGroup(ModuleInfoGroup, ModuleInfoGroupBox);
  BindGroup(FileGroup, FileGroupBox);
  BindText(pgmstatus, pgmstatusLabel);
  BindText(pgmactivity, pgmactivityLabel);
  BindText(UpgradeInstructions, UpgradeInstructionsLabel);
  BindText(WrongModule, WrongModuleLabel);
  BindText(serialtext, serialtextLabel);
  BindText(Changeserialtext, ChangeserialtextLabel);
  BindText(FullHW, FullHWLabel);
  BindText(changeversiontext, changeversiontextLabel);
  BindList(comport, comportBox, lines_[0]);
  BindList(selectedModule, selectedModuleList, lines_[1]);
  BindList(FirmwareBox, FirmwareBoxList, lines_[2]);
  BindList(yearbox, yearboxBox, lines_[3]);
  BindList(weekbox, weekboxBox, lines_[4]);
  BindList(numberbox, numberboxBox, lines_[5]);
  BindList(majorbox, majorboxBox, lines_[6]);
  BindList(minorbox, minorboxBox, lines_[7]);
  lines_[8] = std::make_unique<binding::ControlLines>(ListBox1List->Items());
  ListBox1.Bind(lines_[8].get());
  BindPlacedButton(UpgradeNextButton, UpgradeNextButtonButton);
  BindPlacedButton(ConnectHW, ConnectHWButton);
  BindPlacedButton(OpenFirmware, OpenFirmwareButton);
  BindPlacedButton(WriteFirmware, WriteFirmwareButton);
  BindPlacedButton(UpgradeStartOverButton, UpgradeStartOverButtonButton);
  BindPlacedButton(CancelBtn, CancelBtnButton);
  BindPlacedButton(ResetRb7, ResetRb7Button);
  BindPlacedButton(HelpBtn, HelpBtnButton);
  BindButton(ExpandButton, ExpandButtonButton);
  BindButton(SerialNum, SerialNumButton);
}

void TFlashDialog::BindHandlers() {
  comportBox->OnChange = [this](vcl::TObject*) { comportChange(); };
  UpgradeNextButtonButton->OnClick = [this](vcl::TObject*) { NextUpgradeStateButton(); };
  ConnectHWButton->OnClick = [this](vcl::TObject*) { ConnectHWClick(); };
  OpenFirmwareButton->OnClick = [this](vcl::TObject*) { OpenFirmwareClick(); };
  WriteFirmwareButton->OnClick = [this](vcl::TObject*) { WriteFirmwareClick(); };
  for (vcl::TListBox* list : {selectedModuleList, FirmwareBoxList}) {
    list->OnClick = [this](vcl::TObject*) { modulesFoundClick(); };
    // Focus moving into a list (when the wizard hides the button that had
    // it) would make its first line current, which counts as a click.
    list->setFocusPolicy(Qt::ClickFocus);
  }
  UpgradeStartOverButtonButton->OnClick = [this](vcl::TObject*) { UpgradeStartOverButtonClick(); };
  CancelBtnButton->OnClick = [this](vcl::TObject*) { CancelBtnClick(); };
  ResetRb7Button->OnClick = [this](vcl::TObject*) { ResetRb7Click(); };
  ExpandButtonButton->OnClick = [this](vcl::TObject*) { ExpandButtonClick(); };
  for (vcl::TComboBox* box : {yearboxBox, weekboxBox, numberboxBox})
    box->OnChange = [this](vcl::TObject*) { yearboxChange(); };
  for (vcl::TComboBox* box : {majorboxBox, minorboxBox})
    box->OnChange = [this](vcl::TObject*) { majorboxChange(); };
  SerialNumButton->OnClick = [this](vcl::TObject*) { SerialSend(); };
  OnClose = [this](vcl::TObject*, vcl::TCloseAction&) { FormClose(); };
  OnCloseQuery = [this](vcl::TObject*, bool& canClose) { canClose = FormCloseQuery(); };
  OnHelp = [this](uint16_t command, int data, bool& callHelp) { return FormHelp(command, data, callHelp); };

  // The machine's 100 ms timer is this form's timer.
  binding::BindTimer(TimeSliceTimer, TimeSliceTimerControl);
}

void TFlashDialog::CloseDialog() { Close(); }

bool TFlashDialog::FormHelp(uint16_t command, int data, bool& callHelp) {
  return vcl::ShowHelpRequest(command, data, callHelp);
}

int RunFirmwareUpdate(QWidget* owner, TPgmForm& engine, bool factory) {
  PgmHost& main = engine.Owner();
  main.FirmwareDialogOpen = 1;
  int result = 0;
  {
    TFlashDialog dialog(owner, engine);
    dialog.ExpandButton.Visible = factory;
    dialog.ResetRb7.Visible = factory;
    result = dialog.ShowModal();
  }
  main.FirmwareDialogOpen = 0;
  return result;
}

}  // namespace rb7
