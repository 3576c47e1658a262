#include "rb7/shell/Main.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QMenu>
#include <QMetaObject>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "common/controls/ControlBinding.h"
#include "common/usb/Usb.h"
#include "common/usb/Usbinfo.h"
#include "platform/core/Prompt.h"
#include "platform/vcl/Placement.h"
#include "platform/vcl/RecentFiles.h"
#include "platform/cp210x/Manufacturing.h"
#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"
#include "rb7/shell/Framealarmlist.h"
#include "rb7/shell/Framegeneral.h"
#include "rb7/shell/Framegroup.h"
#include "rb7/shell/Frameoutputlist.h"
#include "rb7/shell/Framereports.h"
#include "rb7/unitcomm/Pgm.h"

namespace rb7 {

TMainForm* MainWindow = nullptr;
uint8_t UsbUpdateRequested = 0;
uint8_t FirstUsbScanDone = 0;

namespace {

constexpr int kButtonPanelWidth = 77;
constexpr int kIconAreaSize = 50;
constexpr int kNoStatusImage = 16;

// A page button's picture: a rounded square in the view's colour with the
// view's initial.
QIcon PageIcon(QColor colour, const char* initial) {
  QPixmap pm(40, 40);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(2, 2, 36, 36), 7, 7);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(20);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 40, 40), Qt::AlignCenter, initial);
  return QIcon(pm);
}

// One picture of the signal icons: an antenna mast and five bars, the
// first `lit` of them filled; mark 1 crosses the mast (no signal), mark 2
// greys it (no status).
QImage SignalImage(int lit, int mark) {
  QImage image(34, 22, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor mast = mark == 2 ? QColor(150, 150, 150) : QColor(40, 40, 40);
  p.setPen(QPen(mast, 2));
  p.drawLine(5, 20, 5, 4);
  p.drawLine(1, 2, 5, 7);
  p.drawLine(9, 2, 5, 7);
  for (int b = 0; b < 5; ++b) {
    const int h = 4 + b * 4;
    const QRect bar(12 + b * 4, 21 - h, 3, h);
    p.fillRect(bar, b < lit ? QColor(20, 140, 40) : QColor(205, 205, 205));
  }
  if (mark == 1) {
    p.setPen(QPen(QColor(200, 20, 20), 2));
    p.drawLine(1, 12, 9, 20);
    p.drawLine(9, 12, 1, 20);
  }
  return image;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TMainForm::TMainForm(QWidget* parent) : TForm(parent, "MainForm") {
  MainWindow = this;
  SetHost(this);
  setMaximumSize(7900, 5900);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  BuildMenus();
  BuildTopBar();
  outer->addWidget(SpeedBarPanel);
  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  outer->addLayout(body, 1);
  body->addWidget(BuildPageButtons());

  Panel2 = new vcl::TPanel(this, "Panel2");
  Panel2->SetBevelOuter(vcl::bvNone);
  auto* views = new QVBoxLayout(Panel2);
  views->setContentsMargins(4, 4, 4, 4);
  AlarmListView = new TFrameAlarmList(Panel2);
  RelayListView = new TFrameOutputList(Panel2);
  GroupView = new TFrameGroup(Panel2, this);
  GeneralView = new TFrameGeneral(Panel2);
  ReportsView = new TFrameReportsView(Panel2);
  ConnectViewFrame = new TFrameConnect(Panel2);
  for (vcl::TFrame* view : {static_cast<vcl::TFrame*>(AlarmListView), static_cast<vcl::TFrame*>(RelayListView),
                            static_cast<vcl::TFrame*>(GroupView), static_cast<vcl::TFrame*>(GeneralView),
                            static_cast<vcl::TFrame*>(ReportsView), static_cast<vcl::TFrame*>(ConnectViewFrame)}) {
    views->addWidget(view, 1);
    view->Hide();
  }
  body->addWidget(Panel2, 1);

  // The views' events that the window's layout binds here.
  using vcl::Bind;
  AlarmListView->AlarmGrid->OnClick = Bind(this, &TMainForm::AlarmListViewAlarmGridClick);
  AlarmListView->tag->OnChange = Bind(this, &TMainForm::AlarmListViewtagChange);
  ReportsView->ReportPageControl->OnChange = Bind(this, &TMainForm::ReportsViewReportPageControlChange);

  USBCheckTimer = new vcl::TTimer(this, "USBCheckTimer");
  USBCheckTimer->SetEnabled(false);
  USBCheckTimer->SetInterval(100);
  USBCheckTimer->OnTimer = Bind(this, &TMainForm::USBCheckTimerTimer);
  // The USB search form shows modally inside a tick and follows the cable
  // on the ticks that come while it shows.
  USBCheckTimer->SetReentrant(true);
  FlashingTimer = new vcl::TTimer(this, "FlashingTimer");
  FlashingTimer->SetInterval(250);
  FlashingTimer->OnTimer = Bind(this, &TMainForm::FlashingTimerTimer);
  FlashingTimer->SetEnabled(true);
  PgmTickTimer = new vcl::TTimer(this, "PgmTickTimer");
  PgmTickTimer->SetEnabled(false);
  PgmTickTimer->SetInterval(PgmTimer::kIntervalMs);

  // The file commands prepare the filter, extension and folder before each
  // use, and ask themselves before a file is replaced.
  OpenFileDialog.Request.kind = platform::FileDialogKind::Open;
  SaveFileDialog.Request.kind = platform::FileDialogKind::Save;
  SaveFileDialog.Request.overwritePrompt = false;

  SetCaption(CaptionPrefix);
  resize(948, 730);
  // What a view needs never widens the window; its default size is its
  // minimum.
  vcl::KeepWindowSize(*this, QSize(948, 730));
  OnShow = Bind(this, &TMainForm::FormShow);
  OnActivate = Bind(this, &TMainForm::FormActivate);
  OnCloseQuery = Bind(this, &TMainForm::FormCloseQuery);
  OnHelp = Bind(this, &TMainForm::FormHelp);
  // F1 where no control has a topic of its own shows the help's contents.
  SetHelpContext(100);
  FormCreate();
}

TMainForm::~TMainForm() {
  FormDestroy();
  SetHost(nullptr);
  if (MainWindow == this) MainWindow = nullptr;
}

void TMainForm::BuildMenus() {
  MasterMenu = new vcl::TMainMenu(this, "MasterMenu");
  vcl::TMenuItem* root = MasterMenu->Items();
  auto item = [](vcl::TMenuItem* parent, const std::string& name, const std::string& caption,
                 const std::string& shortcut = {}) { return new vcl::TMenuItem(parent, name, caption, shortcut); };
  using vcl::Bind;

  MenuFile = item(root, "MenuFile", "&File");
  MenuFileOpen = item(MenuFile, "MenuFileOpen", "&Open...", "Ctrl+O");
  MenuFileNew = item(MenuFile, "MenuFileNew", "&New Database", "Ctrl+N");
  MenuFileSave = item(MenuFile, "MenuFileSave", "&Save", "Ctrl+S");
  MenuFileSaveAs = item(MenuFile, "MenuFileSaveAs", "Save &As...");
  item(MenuFile, "N1", "-");
  MenuFileVoiceEdit = item(MenuFile, "MenuFileVoiceEdit", "&Voice Editor");
  MenuFileUpdate = item(MenuFile, "MenuFileUpdate", "&Update Module Firmware");
  MenuFileUSBUpdate = item(MenuFile, "MenuFileUSBUpdate", "US&B Update");
  MenuFileFeatures = item(MenuFile, "MenuFileFeatures", "Show &Features List");
  MenuCreateSummary = item(MenuFile, "MenuCreateSummary", "&Create Summary");
  item(MenuFile, "N2", "-");
  vcl::CreateHistoryItems(MenuFile, MenuHistory, Bind(this, &TMainForm::MenuHistoryClick));
  item(MenuFile, "N3", "-");
  MenuFileExit = item(MenuFile, "MenuFileExit", "E&xit", "Alt+F4");
  if (QMenu* menu = MenuFile->Action()->menu())
    QObject::connect(menu, &QMenu::aboutToShow, this,
                     [this] { vcl::Application().Guard([this] { MenuFileClick(MenuFile); }); });
  MenuFileOpen->OnClick = Bind(this, &TMainForm::MenuFileOpenClick);
  MenuFileNew->OnClick = Bind(this, &TMainForm::MenuFileNewClick);
  MenuFileSave->OnClick = Bind(this, &TMainForm::MenuFileSaveClick);
  MenuFileSaveAs->OnClick = Bind(this, &TMainForm::MenuFileSaveAsClick);
  MenuFileVoiceEdit->OnClick = Bind(this, &TMainForm::MenuFileVoiceEditClick);
  MenuFileUpdate->OnClick = Bind(this, &TMainForm::MenuFileUpdateClick);
  MenuFileUSBUpdate->OnClick = Bind(this, &TMainForm::MenuFileUSBUpdateClick);
  MenuFileFeatures->OnClick = Bind(this, &TMainForm::MenuFileFeaturesClick);
  MenuCreateSummary->OnClick = Bind(this, &TMainForm::MenuCreateSummaryClick);
  MenuFileExit->OnClick = Bind(this, &TMainForm::MenuFileExitClick);

  MenuHardware = item(root, "MenuHardware", "&In/Out");
  MenuHardwareAlarmList = item(MenuHardware, "MenuHardwareAlarmList", "&Inputs");
  MenuHardwareRelayList = item(MenuHardware, "MenuHardwareRelayList", "&Outputs");
  MenuHardwareAlarmList->OnClick = Bind(this, &TMainForm::AlarmPageBtnClick);
  MenuHardwareRelayList->OnClick = Bind(this, &TMainForm::RelayPageBtnClick);

  MenuOperation = item(root, "MenuOperation", "&Operation");
  MenuAcitivites = item(MenuOperation, "MenuAcitivites", "&Callouts");
  MenuSystem = item(MenuOperation, "MenuSystem", "&General Settings");
  MenuAcitivites->OnClick = Bind(this, &TMainForm::ActivitiesPageBtnClick);
  MenuSystem->OnClick = Bind(this, &TMainForm::SystemPageBtnClick);

  MenuConnect = item(root, "MenuConnect", "&Program");
  MenuDatabase = item(MenuConnect, "MenuDatabase", "&Database");
  MenuUserVoices = item(MenuConnect, "MenuUserVoices", "&User Voices");
  MenuMonitor = item(MenuConnect, "MenuMonitor", "&Monitor");
  MenuWireless = item(MenuConnect, "MenuWireless", "&Cellphone");
  MenuDatabase->OnClick = Bind(this, &TMainForm::MenuDatabaseClick);
  MenuUserVoices->OnClick = Bind(this, &TMainForm::MenuDatabaseClick);
  MenuMonitor->OnClick = Bind(this, &TMainForm::MenuMonitorClick);
  MenuWireless->OnClick = Bind(this, &TMainForm::CellRssiButtonClick);

  MenuHelp = item(root, "MenuHelp", "&Help");
  // Four items that stay hidden and disabled.
  MenuHelpContents = item(MenuHelp, "MenuHelpContents", "&Help Contents", "F1");
  MenuWhatsThis = item(MenuHelp, "MenuWhatsThis", "What's This?", "Shift+F1");
  MenuVerify = item(MenuHelp, "MenuVerify", "&Verify Programming");
  MenuEnableStartup = item(MenuHelp, "MenuEnableStartup", "Enable Startup Screen");
  for (vcl::TMenuItem* hidden : {MenuHelpContents, MenuWhatsThis, MenuVerify, MenuEnableStartup}) {
    hidden->SetVisible(false);
    hidden->SetEnabled(false);
  }
  MenuVerify->OnClick = Bind(this, &TMainForm::ReportPageBtnClick);
  MenuEnableStartup->OnClick = Bind(this, &TMainForm::MenuEnableStartupClick);
  MenuShowManual = item(MenuHelp, "MenuShowManual", "Operating Manual");
  MenuHelpAbout = item(MenuHelp, "MenuHelpAbout", "&About...");
  MenuShowManual->OnClick = Bind(this, &TMainForm::MenuShowManualClick);
  MenuHelpAbout->OnClick = Bind(this, &TMainForm::MenuHelpAboutClick);
}

void TMainForm::BuildTopBar() {
  using vcl::Bind;
  SpeedBarPanel = new vcl::TPanel(this, "SpeedBarPanel");
  SpeedBarPanel->SetBevelOuter(vcl::bvNone);
  SpeedBarPanel->setFixedHeight(kIconAreaSize + 6);
  auto* bar = new QHBoxLayout(SpeedBarPanel);
  bar->setContentsMargins(4, 3, 5, 3);
  bar->setSpacing(2);
  auto tool = [this, bar](const char* name, const char* hint, QStyle::StandardPixmap icon) {
    auto* b = new vcl::TSpeedButton(SpeedBarPanel, name);
    b->SetHint(hint);
    b->SetAccessibleCaption(hint);  // a picture only: named by its hint
    b->setIcon(QIcon(style()->standardPixmap(icon, nullptr, b)));
    b->setIconSize(QSize(24, 24));
    b->SetFlat(true);
    bar->addWidget(b);
    return b;
  };
  OpenToolBtn = tool("OpenToolBtn", "Open", QStyle::SP_DialogOpenButton);
  SaveToolBtn = tool("SaveToolBtn", "Save", QStyle::SP_DialogSaveButton);
  SummaryToolBtn = tool("SummaryToolBtn", "Summary", QStyle::SP_FileDialogDetailedView);
  OpenToolBtn->OnClick = Bind(this, &TMainForm::MenuFileOpenClick);
  SaveToolBtn->OnClick = Bind(this, &TMainForm::MenuFileSaveClick);
  SummaryToolBtn->OnClick = Bind(this, &TMainForm::MenuCreateSummaryClick);
  bar->addStretch(1);

  // The cellphone status at the top right: the button, then the three
  // status icons, the signal icon 5 pixels from the right edge.
  CellRssiButton = tool("CellRssiButton", "Program Cellphone", QStyle::SP_DriveNetIcon);
  CellRssiButton->OnClick = Bind(this, &TMainForm::CellRssiButtonClick);
  CellActivateImage = new vcl::TLabel(SpeedBarPanel, "CellActivateImage", "Cellphone is not programmed");
  CellActivateImage->Font().SetColor(vcl::clRed);
  CellActivateImage->Hide();
  CellActivateImage->OnClick = Bind(this, &TMainForm::CellRssiButtonClick);
  bar->addWidget(CellActivateImage);
  bar->addSpacing(5);
  RoamImage = new vcl::TImage(SpeedBarPanel, "RoamImage", 34, 22);
  RoamImage->Draw([](vcl::TCanvas& canvas) {
    QPainter& p = *canvas.Painter();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(190, 120, 0), 2));
    p.drawEllipse(QRectF(2, 2, 18, 18));
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(12);
    p.setFont(font);
    p.drawText(QRect(2, 2, 18, 18), Qt::AlignCenter, "R");
  });
  RoamImage->Hide();
  RoamImage->OnClick = Bind(this, &TMainForm::CellRssiButtonClick);
  bar->addWidget(RoamImage);
  CellRssiImage = new vcl::TImage(SpeedBarPanel, "CellRssiImage", kIconAreaSize, kIconAreaSize);
  CellRssiImage->SetHint("Cellphone Status");
  CellRssiImage->OnClick = Bind(this, &TMainForm::CellRssiButtonClick);
  bar->addWidget(CellRssiImage);
  BuildRssiImages();
  BindCellImages();
}

void TMainForm::DrawStatusImage(int index) {
  CellRssiImage->Draw([this, index](vcl::TCanvas& canvas) {
    canvas.Painter()->setCompositionMode(QPainter::CompositionMode_Source);
    canvas.Painter()->fillRect(0, 0, kIconAreaSize, kIconAreaSize, Qt::transparent);
    canvas.Painter()->setCompositionMode(QPainter::CompositionMode_SourceOver);
    RssiImageList.Draw(canvas, 0, 0, index);
  });
}

void TMainForm::BindCellImages() {
  auto bind = [](ViewImage& image, vcl::TControl* c) {
    binding::BindTo(image.Tag, [c] { return c->Tag(); }, [c](const int& t) { c->SetTag(t); });
    binding::BindVisibleEnabled(&image.Visible, nullptr, c);
  };
  // The images keep their own visibility: the binding takes it over.
  const bool rssi = CellRssiImage->Visible(), roam = RoamImage->Visible(), activate = CellActivateImage->Visible();
  cellImages_.CellRssiImage.Visible = rssi;
  cellImages_.RoamImage.Visible = roam;
  cellImages_.CellActivateImage.Visible = activate;
  bind(cellImages_.CellRssiImage, CellRssiImage);
  bind(cellImages_.RoamImage, RoamImage);
  bind(cellImages_.CellActivateImage, CellActivateImage);
}

void TMainForm::BuildRssiImages() {
  // 0 and 17: the two flashing pictures of a missing signal; 1-15: the
  // signal levels; 16: no status.
  RssiImageList.Add(SignalImage(0, 1));
  for (int level = 1; level <= 15; ++level) RssiImageList.Add(SignalImage((level * 5 + 14) / 15, 0));
  RssiImageList.Add(SignalImage(0, 2));
  RssiImageList.Add(SignalImage(0, 0));
}

QWidget* TMainForm::BuildPageButtons() {
  using vcl::Bind;
  Panel1 = new vcl::TPanel(this, "Panel1");
  Panel1->SetBevelOuter(vcl::bvNone);
  Panel1->setFixedWidth(kButtonPanelWidth);
  auto* column = new QVBoxLayout(Panel1);
  column->setContentsMargins(4, 6, 4, 6);
  column->setSpacing(2);
  struct Page {
    const char *button, *label, *border, *hint, *caption, *initial;
    QColor colour;
    void (TMainForm::*handler)(vcl::TObject*);
    vcl::TSpeedButton** buttonMember;
    vcl::TLabel** labelMember;
    vcl::TShape** borderMember;
  };
  const Page pages[] = {
      {"AlarmPageBtn", "AlarmsLabel", "AlarmsBorder", "Inputs", "Inputs", "I", QColor(198, 15, 19),
       &TMainForm::AlarmPageBtnClick, &AlarmPageBtn, &AlarmsLabel, &AlarmsBorder},
      {"RelayPageBtn", "OutputsLabel", "OutputsBorder", "Outputs", "Outputs", "O", QColor(213, 106, 0),
       &TMainForm::RelayPageBtnClick, &RelayPageBtn, &OutputsLabel, &OutputsBorder},
      {"ActivitiesPageBtn", "GroupsLabel", "GroupsBorder", "Callout", "Callout ", "C", QColor(31, 131, 184),
       &TMainForm::ActivitiesPageBtnClick, &ActivitiesPageBtn, &GroupsLabel, &GroupsBorder},
      {"SystemPageBtn", "GeneralLabel", "GeneralBorder", "General", "General", "G", QColor(141, 141, 141),
       &TMainForm::SystemPageBtnClick, &SystemPageBtn, &GeneralLabel, &GeneralBorder},
      {"ReportPageBtn", "WizardLabel", "ReportsBorder", "", "Reports", "R", QColor(124, 91, 185),
       &TMainForm::ReportPageBtnClick, &ReportPageBtn, &WizardLabel, &ReportsBorder},
      {"ConnectPageBtn", "ConnectLabel", "ConnectBorder", "Program", "Program", "P", QColor(0, 128, 0),
       &TMainForm::ConnectPageBtnClick, &ConnectPageBtn, &ConnectLabel, &ConnectBorder},
  };
  for (const Page& page : pages) {
    auto* border = new vcl::TShape(Panel1, page.border);
    border->Pen().Width = 3;
    border->SetPenColor(vcl::clWhite);
    border->setFixedSize(kButtonPanelWidth - 12, 56);
    auto* inside = new QVBoxLayout(border);
    inside->setContentsMargins(5, 5, 5, 5);
    auto* button = new vcl::TSpeedButton(border, page.button);
    button->SetHint(page.hint);
    button->setIcon(PageIcon(page.colour, page.initial));
    button->setIconSize(QSize(36, 36));
    button->SetFlat(true);
    button->OnClick = Bind(this, page.handler);
    inside->addWidget(button, 0, Qt::AlignCenter);
    column->addWidget(border, 0, Qt::AlignHCenter);
    auto* label = new vcl::TLabel(Panel1, page.label, page.caption);
    label->SetAlignment(vcl::taCenter);
    // A click on the label is a click on its button, which it names.
    label->OnClick = Bind(this, page.handler);
    label->SetFocusControl(button);
    column->addWidget(label);
    column->addSpacing(6);
    *page.buttonMember = button;
    *page.labelMember = label;
    *page.borderMember = border;
  }
  column->addStretch(1);
  return Panel1;
}

// ---------------------------------------------------------------------------
// Start-up

void TMainForm::FormCreate() {
  FileNamed = 0;
  UsbDllNumber = 0;
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{
           Panel1, Panel2, SpeedBarPanel, AlarmListView, RelayListView, GroupView, GeneralView, ReportsView,
           ConnectViewFrame})
    c->SetColor(vcl::clBtnFace);
  // The device-change hook: a change in the folder of the device nodes (a
  // USB serial bridge plugged in or out) reaches AppMessage as the system's
  // device-change message.
  auto* watch = new QFileSystemWatcher;
  const QString devices = QString::fromStdString(cp210x::CurrentConfig().deviceFolder);
  if (QFileInfo(devices).isDir()) watch->addPath(devices);
  QObject::connect(watch, &QFileSystemWatcher::directoryChanged, this, [this] {
    vcl::Application().Guard([this] {
      TMsg msg;
      msg.message = WM_DEVICECHANGE;
      bool handled = false;
      AppMessage(msg, handled);
    });
  });
  deviceWatch_.reset(watch);
}

void TMainForm::FormShow(vcl::TObject*) {
  if (shown_) return;
  shown_ = true;
  ReadSettings();

  HardwareManualFile = ProgramFolder + "M7352 Hardware Manual.pdf";
  HspaManualFile = ProgramFolder + "M7352 HSPA Hardware Manual.pdf";
  const bool manual = QFileInfo(QString::fromStdString(HardwareManualFile)).isFile() ||
                      QFileInfo(QString::fromStdString(HspaManualFile)).isFile();
  MenuShowManual->SetEnabled(manual);

  // The transfer engine; its 5 ms timer is this window's.
  PgmForm = new TPgmForm(*this);
  binding::BindTimer(PgmForm->TimeSliceTimer, PgmTickTimer);

  CreateDatabase();
  const bool named = !DatabaseFile.empty();
  const bool loaded = ReadDatabaseFile(DatabaseFile);
  // A file that could not be read leaves the default database without a
  // name of the user's choosing; the caption then names no file. Without a
  // file in the settings the default database carries its site's name.
  if (loaded || !named) SetCaption(CaptionText(*this));
  else SetCaption(std::string("   Vantrel Rb7 Database Editor -") + (Changed ? " *" : ""));
  ReadSensorFile();

  ConnectViewFrame->ConnectPageControl->SetActivePage(ConnectViewFrame->ProgramTabSheet);
  GroupView->CurrentGroup = 0;
  GroupView->CurrentShift = 0;
  AlarmListView->SelectedInput = 0;
  RelayListView->SelectedOutput = 12;
  UsbUpdateRequested = 0;
  UsbUpdateRunning = 0;

  PgmForm->SetConnectionCallback(&TFrameConnect::ConnectionStateCallback, ConnectViewFrame);
  PgmForm->SetSummaryErrorsView(&summaryErrors_);
  PgmForm->SetLogListBox(&ConnectViewFrame->LogBox());

  DrawStatusImage(kNoStatusImage);
  CellRssiImage->SetTag(0);
  RoamImage->SetTag(0);
  CellActivateImage->SetTag(0);
  PgmForm->CellStatusValid = 0;

  AlarmListView->SetEnabled(true);
  AlarmListView->Show();
  ConnectViewFrame->ModemEdit->SetText(ConnectViewFrame->ModemInit);
  ConnectViewFrame->PortSelectBox->SetItemIndex(SerialPortNumber <= 20 ? SerialPortNumber - 1 : 20);
  StatusIconsShown = 1;

  // The features list opens once the window's first showing is over: placed,
  // filled and on the screen, the window is drawn behind the list.
  if (FeatureSplash != 0)
    QMetaObject::invokeMethod(
        this, [this] { vcl::Application().Guard([this] { ShowFeaturesList(); }); }, Qt::QueuedConnection);

  InternetPortIndex = 500;
  ConnectViewFrame->SelectMonitorInputRow(1);
  PortListChanged = 0;
  PlaceWindow();
  ResetViews();
}

void TMainForm::FormActivate(vcl::TObject*) {
  // The USB search and USB details forms are made once and live for the
  // run: the search offers its form at most once per instance, so a new
  // pair after every dialog would offer it again each time.
  const bool firstActivation = !UsbSearch;
  if (!UsbSearch) {
    new TUsbSearch(this, Rb7UsbProduct(), usbHost_);  // sets UsbSearch
    Usb = UsbSearchCalls();
  }
  if (!USBDetails) new TUSBDetails(this, Rb7UsbProduct(), usbHost_);  // sets USBDetails
  UsbScanCountdown = 2;
  EnginePortOpen = 0;
  UnitUsbPort = 0;
  UsbComPortListed = 0;
  LostUsbPort = 0;
  UsbScanPending = 1;
  StatusPollCountdown = 30;
  DeviceChanged = 0;
  UsbUpdateRunning = 0;
  UsbScanHoldTicks = 0;
  StartFolder = QDir::currentPath().toStdString().substr(0, 260);
  USBCheckTimer->SetEnabled(true);
  // Input 3 is selected when inputs 1 and 2 are enabled contacts and input
  // 3 is not in use (a database as it comes from the factory). Once the
  // window has started, not while the Inputs view is shown: every dialog
  // and message closing over it activates this window, and the view's
  // edits (a chosen input device among them, applied after its dialog
  // closed) would then go to another input than the one the view shows.
  const bool inputsShown = AlarmListView->isVisible();
  if (inputsShown && !firstActivation) return;
  const auto contact = [](int p) { return Point(p) && Point(p)->Enabled == 1 && Point(p)->Type == PointType::DigitalInput; };
  const int selected = contact(0) && contact(1) && Point(2) && Point(2)->Enabled != 1 ? 2 : 0;
  if (selected == AlarmListView->SelectedInput) return;
  AlarmListView->SelectedInput = selected;
  // The grid and the lower area then show the input the edits go to.
  if (inputsShown) AlarmListView->ShowView();
}

void TMainForm::UsbHostOfWindow::FoundUnitBridge(uint16_t, uint16_t, const std::string& serial) {
  owner->UsbSerialText = serial;
}

void TMainForm::UsbHostOfWindow::SetUsbCheckTimer(bool on) { owner->USBCheckTimer->SetEnabled(on); }

// ---------------------------------------------------------------------------
// Shut-down

void TMainForm::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  USBCheckTimer->SetEnabled(false);
  FlashingTimer->SetEnabled(false);
  deviceWatch_.reset();
  // A window that was never shown has read no settings: it writes none.
  if (shown_) WriteSettings();
  if (PgmForm) {
    PgmForm->ClosePortOnExit();
    binding::UnbindTimer(PgmForm->TimeSliceTimer, PgmTickTimer);
    delete PgmForm;
    PgmForm = nullptr;
  }
  delete UsbSearch;   // its destructor clears the global
  delete USBDetails;  // its destructor clears the global
  if (shown_) DestroyDatabase();
}

// ---------------------------------------------------------------------------
// What the database and the transfer engine call

void TMainForm::LoadEmailAccount() { GeneralView->LoadEmailAccount(); }

char TMainForm::WirelessCarrierCode(int preset) { return GeneralView->WirelessCarrierCode(preset); }

bool TMainForm::FactoryFilePresent() const {
  return QFileInfo(QString::fromStdString(ProgramFolder + FactoryFileName)).isFile();
}

void TMainForm::ReplyHandedOver() { binding::TickSoon(PgmTickTimer); }

}  // namespace rb7
