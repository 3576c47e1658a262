#include "vesk/shell/Main.h"

#include <QApplication>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <type_traits>

#include "common/controls/ControlBinding.h"
#include "common/usb/Usb.h"
#include "common/usb/Usbinfo.h"
#include "platform/vcl/RecentFiles.h"
#include "platform/vcl/Placement.h"
#include "platform/core/Clock.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/Fileio.h"
#include "vesk/shell/About.h"
#include "vesk/shell/Framea1.h"
#include "vesk/shell/Frameb1.h"
#include "vesk/shell/Framed1.h"
#include "vesk/shell/Framedirectory.h"
#include "vesk/shell/Framegeneral.h"
#include "vesk/shell/Framegroup.h"
#include "vesk/shell/Framem1.h"
#include "vesk/shell/Framep1.h"
#include "vesk/shell/Framep2_.h"
#include "vesk/shell/Framepointgrid.h"
#include "vesk/shell/Framereporting.h"
#include "vesk/shell/Frameshifts.h"
#include "vesk/shell/Framet1.h"
#include "vesk/shell/Framew1.h"
#include "vesk/shell/Framew2.h"
#include "vesk/shell/Framew3.h"
#include "vesk/shell/Framew4.h"
#include "vesk/unitcomm/Timeform.h"
#include "vesk/unitcomm/Wirelessform.h"

TMainForm* MainWindow = nullptr;

namespace {

vcl::TSpeedButton* PageButton(QWidget* parent, QLayout* layout, const char* name, const char* caption,
                              int group) {
  auto* b = new vcl::TSpeedButton(parent, name, caption);
  b->SetGroupIndex(group);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setMinimumHeight(24);
  layout->addWidget(b);
  return b;
}

vcl::TPanel* ButtonPanel(QWidget* parent, const char* name) {
  auto* p = new vcl::TPanel(parent, name);
  p->SetBevelOuter(vcl::bvNone);
  auto* l = new QVBoxLayout(p);
  l->setContentsMargins(4, 4, 4, 4);
  l->setSpacing(2);
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TMainForm::TMainForm(QWidget* parent) : TForm(parent, "MainForm") {
  MainWindow = this;
  MainForm = this;

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  BuildMenus();
  BuildToolBar();
  outer->addWidget(ToolBar1);
  auto* body = new QHBoxLayout;
  body->setContentsMargins(2, 2, 2, 2);
  outer->addLayout(body, 1);
  body->addWidget(BuildLeftSide());
  auto* pages = new QVBoxLayout;
  body->addLayout(pages, 1);
  pages->addWidget(BuildHardwarePage());
  pages->addWidget(BuildOperationPage());
  pages->addWidget(BuildConnectPage());

  USBCheckTimer = new vcl::TTimer(this, "USBCheckTimer");
  USBCheckTimer->SetEnabled(false);
  USBCheckTimer->SetInterval(1000);
  USBCheckTimer->OnTimer = vcl::Bind(this, &TMainForm::USBCheckTimerTimer);
  // The USB search form shows modally inside a tick and follows the cable
  // on the ticks that come while it shows.
  USBCheckTimer->SetReentrant(true);

  SetHelpContext(100);
  SetCaption(CaptionText);
  resize(840, 672);
  // What a page needs never widens the window; it can be made as small as
  // the size it restores to from maximised.
  vcl::KeepWindowSize(*this, QSize(800, 600));

  OnShow = vcl::Bind(this, &TMainForm::FormShow);
  OnActivate = vcl::Bind(this, &TMainForm::FormActivate);
  OnResize = vcl::Bind(this, &TMainForm::FormResize);
  OnCloseQuery = vcl::Bind(this, &TMainForm::FormCloseQuery);
  OnClose = vcl::Bind(this, &TMainForm::FormClose);
  OnHelp = vcl::Bind(this, &TMainForm::FormHelp);
  FormCreate();
}

TMainForm::~TMainForm() {
  FormDestroy();
  // A window that is going away builds no page.
  FrameM1.StopBuilding();
  FrameA1.StopBuilding();
  FrameD1.StopBuilding();
  FrameB1.StopBuilding();
  FrameT1.StopBuilding();
  FrameW1.StopBuilding();
  FrameW2.StopBuilding();
  FrameW3.StopBuilding();
  FrameW4.StopBuilding();
  FrameP1.StopBuilding();
  FrameP2.StopBuilding();
  FrameGeneral.StopBuilding();
  FrameReports.StopBuilding();
  FrameGroup.StopBuilding();
  FrameDirectory.StopBuilding();
  if (MainForm == this) MainForm = &StandaloneEditorState();
  if (MainWindow == this) MainWindow = nullptr;
}

void TMainForm::BuildMenus() {
  MainMenu1 = new vcl::TMainMenu(this, "MainMenu1");
  vcl::TMenuItem* root = MainMenu1->Items();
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
  USBUpdate = item(MenuFile, "USBUpdate", "USB Update");
  item(MenuFile, "N2", "-");
  ImportAlarms = item(MenuFile, "ImportAlarms", "Import Alarm Names");
  ExportAlarms = item(MenuFile, "ExportAlarms", "Export Alarm Data");
  MenuCreateSummary = item(MenuFile, "MenuCreateSummary", "Create &Summary");
  item(MenuFile, "N3", "-");
  vcl::CreateHistoryItems(MenuFile, MenuHistory, Bind(this, &TMainForm::MenuHistoryClick));
  item(MenuFile, "N4", "-");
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
  USBUpdate->OnClick = Bind(this, &TMainForm::USBUpdateClick);
  ImportAlarms->OnClick = Bind(this, &TMainForm::ImportAlarmsClick);
  ExportAlarms->OnClick = Bind(this, &TMainForm::ExportAlarmsClick);
  MenuCreateSummary->OnClick = Bind(this, &TMainForm::MenuCreateSummaryClick);
  MenuFileExit->OnClick = Bind(this, &TMainForm::MenuFileExitClick);

  MenuHardware = item(root, "MenuHardware", "Hard&ware");
  MenuChangeModule = item(MenuHardware, "MenuChangeModule", "&Add / Remove Modules");
  MenuChangeModule->OnClick = Bind(this, &TMainForm::MenuChangeModuleClick);

  MenuOperation = item(root, "MenuOperation", "&Operation");
  MenuGeneral = item(MenuOperation, "MenuGeneral", "&General");
  MenuShifts = item(MenuOperation, "MenuShifts", "&Shifts");
  MenuGeneral->OnClick = Bind(this, &TMainForm::MenuGeneralClick);
  MenuShifts->OnClick = Bind(this, &TMainForm::MenuShiftsClick);
  for (int g = 0; g < 8; ++g) {
    const std::string n = std::to_string(g + 1);
    MenuGroup[g] = item(MenuOperation, "MenuGroup" + n, "Group &" + n);
    MenuGroup[g]->SetTag(g + 1);
    MenuGroup[g]->OnClick = Bind(this, &TMainForm::MenuGroupClick);
  }

  MenuConnect = item(root, "MenuConnect", "&Connect");
  MenuDatabase = item(MenuConnect, "MenuDatabase", "&Database");
  MenuUserVoices = item(MenuConnect, "MenuUserVoices", "&User Voices");
  MenuVocabulary = item(MenuConnect, "MenuVocabulary", "&Vocabulary");
  MenuMonitor = item(MenuConnect, "MenuMonitor", "&Monitor");
  EnableBinary = item(MenuConnect, "EnableBinary", "Enable Binary");
  EnableBinary->SetVisible(false);
  MenuDatabase->OnClick = Bind(this, &TMainForm::MenuDatabaseClick);
  MenuUserVoices->OnClick = Bind(this, &TMainForm::MenuUserVoicesClick);
  MenuVocabulary->OnClick = Bind(this, &TMainForm::MenuVocabularyClick);
  MenuMonitor->OnClick = Bind(this, &TMainForm::MenuMonitorClick);
  EnableBinary->OnClick = Bind(this, &TMainForm::EnableBinaryClick);

  MenuHelp = item(root, "MenuHelp", "&Help");
  MenuHelpContents = item(MenuHelp, "MenuHelpContents", "&Help Contents");
  MenuHelpContext = item(MenuHelp, "MenuHelpContext", "Help Context");
  MenuWhatsThis = item(MenuHelp, "MenuWhatsThis", "What's This?");
  MenuWhatsThis->SetVisible(false);  // no action
  MenuHelpWizard = item(MenuHelp, "MenuHelpWizard", "Check List", "Shift+F1");
  item(MenuHelp, "N5", "-");
  PLCErrorCodeMenu = item(MenuHelp, "PLCErrorCodeMenu", "PLC Error Codes");
  CipRefMenu = item(MenuHelp, "CipRefMenu", "CIP Assembly Reference");
  CipMapMenu = item(MenuHelp, "CipMapMenu", "CIP Assembly Mapping");
  item(MenuHelp, "N6", "-");
  MenuHelpAbout = item(MenuHelp, "MenuHelpAbout", "&About...");
  MenuHelpContents->OnClick = Bind(this, &TMainForm::MenuHelpContentsClick);
  MenuHelpContext->OnClick = Bind(this, &TMainForm::MenuHelpContextClick);
  PLCErrorCodeMenu->OnClick = Bind(this, &TMainForm::PLCErrorCodeMenuClick);
  CipRefMenu->OnClick = Bind(this, &TMainForm::CipRefMenuClick);
  CipMapMenu->OnClick = Bind(this, &TMainForm::CipMapMenuClick);
  MenuHelpAbout->OnClick = Bind(this, &TMainForm::MenuHelpAboutClick);
}

void TMainForm::BuildToolBar() {
  ToolBar1 = new vcl::TToolBar(this, "ToolBar1");
  ToolBar1->setIconSize(QSize(20, 20));
  auto button = [this](const char* name, const char* hint, QStyle::StandardPixmap icon) {
    auto* b = new vcl::TToolButton(ToolBar1, name, hint);
    b->SetHint(hint);
    // The style's picture at its own size: a whole standard icon would read
    // every size the style keeps of it, which costs the start noticeably.
    b->setIcon(QIcon(style()->standardPixmap(icon, nullptr, b)));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return b;
  };
  OpenToolButton = button("OpenToolButton", "Open a configuration file", QStyle::SP_DialogOpenButton);
  SaveToolButton = button("SaveToolButton", "Save this configuration file", QStyle::SP_DialogSaveButton);
  SummaryToolButton = button("SummaryToolButton", "Create a summary", QStyle::SP_FileDialogDetailedView);
  new vcl::TToolButton(ToolBar1, "ToolSeparator1", "", vcl::tbsSeparator);
  HardwareToolButton = button("HardwareToolButton", "Edit hardware settings", QStyle::SP_ComputerIcon);
  GeneralToolButton = button("GeneralToolButton", "Edit general settings", QStyle::SP_FileDialogInfoView);
  ShiftsToolButton = button("ShiftsToolButton", "Edit shift settings", QStyle::SP_BrowserReload);
  GroupToolButton = button("GroupToolButton", "Edit group settings", QStyle::SP_DirIcon);
  new vcl::TToolButton(ToolBar1, "ToolSeparator2", "", vcl::tbsSeparator);
  ConnectToolButton = button("ConnectToolButton", "Connect", QStyle::SP_DriveNetIcon);
  using vcl::Bind;
  OpenToolButton->OnClick = Bind(this, &TMainForm::MenuFileOpenClick);
  SaveToolButton->OnClick = Bind(this, &TMainForm::MenuFileSaveClick);
  SummaryToolButton->OnClick = Bind(this, &TMainForm::MenuCreateSummaryClick);
  HardwareToolButton->OnClick = Bind(this, &TMainForm::HardwareToolButtonClick);
  GeneralToolButton->OnClick = Bind(this, &TMainForm::MenuGeneralClick);
  ShiftsToolButton->OnClick = Bind(this, &TMainForm::MenuShiftsClick);
  GroupToolButton->SetTag(1);
  GroupToolButton->OnClick = Bind(this, &TMainForm::MenuGroupClick);
  ConnectToolButton->OnClick = Bind(this, &TMainForm::MenuDatabaseClick);
  BuildCheckList();
}

QWidget* TMainForm::BuildLeftSide() {
  using vcl::Bind;
  LeftPanel = new vcl::TPanel(this, "LeftPanel");
  LeftPanel->SetBevelOuter(vcl::bvLowered);
  LeftPanel->setFixedWidth(168);
  LeftPanel->setFocusPolicy(Qt::StrongFocus);
  auto* left = new QVBoxLayout(LeftPanel);
  left->setContentsMargins(2, 2, 2, 2);
  left->setSpacing(2);

  PageBtnPanel = ButtonPanel(LeftPanel, "PageBtnPanel");
  left->addWidget(PageBtnPanel);
  HardwarePageBtn = PageButton(PageBtnPanel, PageBtnPanel->layout(), "HardwarePageBtn", "HARDWARE     ", 1);
  OperationPageBtn = PageButton(PageBtnPanel, PageBtnPanel->layout(), "OperationPageBtn", "OPERATION     ", 1);
  ConnectPageBtn = PageButton(PageBtnPanel, PageBtnPanel->layout(), "ConnectPageBtn", "CONNECT        ", 1);
  HardwarePageBtn->SetHelpContext(101);
  OperationPageBtn->SetHelpContext(102);
  ConnectPageBtn->SetHelpContext(103);
  HardwarePageBtn->OnClick = Bind(this, &TMainForm::HardwarePageBtnClick);
  OperationPageBtn->OnClick = Bind(this, &TMainForm::OperationPageBtnClick);
  ConnectPageBtn->OnClick = Bind(this, &TMainForm::ConnectPageBtnClick);

  HardwareBtnPanel = ButtonPanel(LeftPanel, "HardwareBtnPanel");
  left->addWidget(HardwareBtnPanel);
  for (int i = 0; i < 16; ++i) {
    ModuleBtn[i] = PageButton(HardwareBtnPanel, HardwareBtnPanel->layout(), "", "", 2);
    ModuleBtn[i]->SetName("ModuleBtn" + std::to_string(i));
    ModuleBtn[i]->SetHelpContext(i == 0 ? 136 : i == 1 ? 165 : 105);
    ModuleBtn[i]->OnClick = Bind(this, &TMainForm::ModuleBtnClick);
    ModuleBtn[i]->Hide();
  }
  ChangeModuleBtn = new vcl::TButton(HardwareBtnPanel, "ChangeModuleBtn", "Add / Remove");
  ChangeModuleBtn->SetHelpContext(104);
  ChangeModuleBtn->SetHint("Add or remove modules");
  HardwareBtnPanel->layout()->addWidget(ChangeModuleBtn);
  static_cast<QVBoxLayout*>(HardwareBtnPanel->layout())->addStretch(1);
  ChangeModuleBtn->OnClick = Bind(this, &TMainForm::ChangeModuleBtnClick);

  OperationBtnPanel = ButtonPanel(LeftPanel, "OperationBtnPanel");
  left->addWidget(OperationBtnPanel);
  QLayout* op = OperationBtnPanel->layout();
  GeneralBtn = PageButton(OperationBtnPanel, op, "GeneralBtn", "General        ", 3);
  ShiftsBtn = PageButton(OperationBtnPanel, op, "ShiftsBtn", "Shifts            ", 3);
  ReportsBtn = PageButton(OperationBtnPanel, op, "ReportsBtn", "Reports        ", 3);
  GeneralBtn->SetHelpContext(401);
  ShiftsBtn->SetHelpContext(130);
  ReportsBtn->SetHelpContext(130);
  for (int g = 0; g < 8; ++g) {
    const std::string n = std::to_string(g + 1);
    GroupBtn[g] = PageButton(OperationBtnPanel, op, "", "", 3);
    GroupBtn[g]->SetName("Group" + n + "Btn");
    GroupBtn[g]->SetCaption("Group " + n + "       ");
    GroupBtn[g]->SetHelpContext(131);
  }
  static_cast<QVBoxLayout*>(op)->addStretch(1);
  for (vcl::TSpeedButton* b : {GeneralBtn, ShiftsBtn, ReportsBtn}) b->OnClick = Bind(this, &TMainForm::OperationPageBtnClick);
  for (vcl::TSpeedButton* b : GroupBtn) b->OnClick = Bind(this, &TMainForm::OperationPageBtnClick);

  ConnectBtnPanel = ButtonPanel(LeftPanel, "ConnectBtnPanel");
  left->addWidget(ConnectBtnPanel);
  QLayout* cp = ConnectBtnPanel->layout();
  DatabaseBtn = PageButton(ConnectBtnPanel, cp, "DatabaseBtn", "Database     ", 4);
  UserVoicesBtn = PageButton(ConnectBtnPanel, cp, "UserVoicesBtn", "User Voices ", 4);
  VocabularyBtn = PageButton(ConnectBtnPanel, cp, "VocabularyBtn", "Vocabulary  ", 4);
  EventLogBtn = PageButton(ConnectBtnPanel, cp, "EventLogBtn", "Event Log     ", 4);
  SysInfoBtn = PageButton(ConnectBtnPanel, cp, "SysInfoBtn", "System Info  ", 4);
  SysClockBtn = PageButton(ConnectBtnPanel, cp, "SysClockBtn", "System Clock", 4);
  WirelessBtn = PageButton(ConnectBtnPanel, cp, "WirelessBtn", "Wireless       ", 4);
  MonitorBtn = PageButton(ConnectBtnPanel, cp, "MonitorBtn", "Monitor         ", 4);
  static_cast<QVBoxLayout*>(cp)->addStretch(1);
  for (vcl::TSpeedButton* b :
       {DatabaseBtn, UserVoicesBtn, VocabularyBtn, EventLogBtn, SysInfoBtn, SysClockBtn, WirelessBtn, MonitorBtn}) {
    b->SetHelpContext(137);
    b->OnClick = Bind(this, &TMainForm::ConnectPageBtnClick);
  }
  DatabaseBtn->SetDown(true);
  left->addStretch(1);
  return LeftPanel;
}

QWidget* TMainForm::BuildHardwarePage() {
  HardwarePanel = new vcl::TPanel(this, "HardwarePanel");
  HardwarePanel->SetBevelOuter(vcl::bvNone);
  HardwarePanel->setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(HardwarePanel);
  layout->setContentsMargins(0, 0, 0, 0);
  ModulePropertiesGroupBox = new vcl::TGroupBox(HardwarePanel, "ModulePropertiesGroupBox");
  ModulePropertiesGroupBox->setMinimumHeight(230);
  new QVBoxLayout(ModulePropertiesGroupBox);
  QWidget* area = ModulePropertiesGroupBox;
  // A module page is built the first time it is needed (shown for a slot,
  // giving a new module its defaults, or asked for by name); until then the
  // window behaves as if it were there, hidden.
  auto defer = [this, area](auto& member) {
    using Page = std::remove_pointer_t<decltype(member.Built())>;
    member.SetBuilder(
        area, [area] { return new Page(area); }, [this](Page* page) { ModulePageBuilt(page); });
  };
  defer(FrameM1);
  defer(FrameA1);
  defer(FrameD1);
  defer(FrameB1);
  defer(FrameT1);
  defer(FrameW1);
  defer(FrameW2);
  defer(FrameW3);
  defer(FrameW4);
  defer(FrameP1);
  FrameP2.SetBuilder(
      area, [area] { return new TFrameP2(area); },
      [this](TFrameP2* page) {
        page->TcpSlaveIdEdit->OnChange = Bind(this, &TMainForm::FrameP2TcpSlaveIdEditChange);
        page->Protocol232_SlaveIdEdit->OnChange = Bind(this, &TMainForm::FrameP2Protocol232_SlaveIdEditChange);
        page->Protocol485_SlaveIdEdit->OnChange = Bind(this, &TMainForm::FrameP2Protocol485_SlaveIdEditChange);
        ModulePageBuilt(page);
      });
  layout->addWidget(ModulePropertiesGroupBox);
  FramePointGrid = new TFramePointGrid(HardwarePanel);
  FramePointGrid->HelpPoint->OnClick = vcl::Bind(this, &TMainForm::FramePointGridHelpPointClick);
  layout->addWidget(FramePointGrid, 1);
  return HardwarePanel;
}

void TMainForm::ModulePageBuilt(TModuleFrame* page) {
  // The pages in the order the module area lays them out; a page goes after
  // those before it that exist.
  const TModuleFrame* order[] = {FrameM1.Built(), FrameA1.Built(), FrameD1.Built(), FrameB1.Built(),
                                 FrameT1.Built(), FrameW1.Built(), FrameW2.Built(), FrameW3.Built(),
                                 FrameW4.Built(), FrameP1.Built(), FrameP2.Built()};
  int index = 0;
  for (const TModuleFrame* f : order) {
    if (f == page) break;
    if (f) ++index;
  }
  static_cast<QBoxLayout*>(ModulePropertiesGroupBox->layout())->insertWidget(index, page);
  // A page built after the first showing starts as that showing left the
  // pages: on its first tab.
  if (shown_ && page != FrameB1.Built()) page->SelectFirstTab();
}

QWidget* TMainForm::BuildOperationPage() {
  OperationPanel = new vcl::TPanel(this, "OperationPanel");
  OperationPanel->SetBevelOuter(vcl::bvNone);
  OperationPanel->setFocusPolicy(Qt::StrongFocus);
  OperationPanel->Hide();
  auto* layout = new QHBoxLayout(OperationPanel);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout;
  // The general, reports and group pages and the directory page are built
  // when the window first shows the operation page, or when first used:
  // filling them stores nothing, so one built later, filled then, shows
  // what it would have shown. The shifts page is built at once: filling it
  // can store the shift settings again, which the start's refresh does.
  FrameGeneral.SetBuilder(
      OperationPanel, [this] { return new TFrameGeneral(OperationPanel); },
      [this](TFrameGeneral* page) { OperationPageBuilt(page); });
  FrameShifts = new TFrameShifts(OperationPanel);
  left->addWidget(FrameShifts, 1);
  FrameShifts->Hide();
  FrameReports.SetBuilder(
      OperationPanel, [this] { return new TFrameReports(OperationPanel); },
      [this](TFrameReports* page) {
        page->ActivitySummaryEmailCheckBox->OnClick =
            Bind(this, &TMainForm::FrameReportsActivitySummaryEmailCheckBoxClick);
        OperationPageBuilt(page);
      });
  FrameGroup.SetBuilder(
      OperationPanel, [this] { return new TFrameGroup(OperationPanel); },
      [this](TFrameGroup* page) { OperationPageBuilt(page); });
  layout->addLayout(left, 3);
  FrameDirectory.SetBuilder(
      OperationPanel, [this] { return new TFrameDirectory(OperationPanel); },
      [this](TFrameDirectory* page) {
        page->dir_list_box->OnClick = vcl::Bind(this, &TMainForm::FrameDirectorydir_list_boxClick);
        OperationPageBuilt(page);
      });
  return OperationPanel;
}

void TMainForm::OperationPageBuilt(vcl::TFrame* page) {
  auto* layout = static_cast<QBoxLayout*>(OperationPanel->layout());
  if (page == FrameDirectory.Built()) {
    layout->addWidget(page, 2);
    page->Show();
  } else {
    // General, shifts, reports, group: one shows at a time, in this order.
    const vcl::TFrame* order[] = {FrameGeneral.Built(), FrameShifts, FrameReports.Built(), FrameGroup.Built()};
    int index = 0;
    for (const vcl::TFrame* f : order) {
      if (f == page) break;
      if (f) ++index;
    }
    static_cast<QBoxLayout*>(layout->itemAt(0)->layout())->insertWidget(index, page, 1);
    page->Hide();
  }
  // The first showing selects the reports page's first tab.
  if (shown_ && page == FrameReports.Built()) FrameReports.Built()->SelectFirstTab();
  // Filled as the last OperationPageBtnClick filled the pages (that click
  // fills a page it builds itself).
  if (!operationShown_ || inOperationClick_) return;
  if (page == FrameGeneral.Built()) {
    page->SetVisible(GeneralBtn->Down());
    FrameGeneral.Built()->ShowSettings();
  } else if (page == FrameReports.Built()) {
    page->SetVisible(ReportsBtn->Down());
    FrameReports.Built()->ShowSettings();
  } else if (page == FrameGroup.Built()) {
    const bool group = !GeneralBtn->Down() && !ShiftsBtn->Down() && !ReportsBtn->Down();
    page->SetVisible(group);
    if (group) FrameGroup.Built()->ShowGroup(ShownGroup());
  } else if (page == FrameDirectory.Built()) {
    FrameDirectory.Built()->ShowDirectory();
  }
}

QWidget* TMainForm::BuildConnectPage() {
  ConnectPanel = new vcl::TPanel(this, "ConnectPanel");
  ConnectPanel->SetBevelOuter(vcl::bvNone);
  ConnectPanel->setFocusPolicy(Qt::StrongFocus);
  ConnectPanel->SetHelpContext(137);
  ConnectPanel->Hide();
  auto* layout = new QVBoxLayout(ConnectPanel);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);
  auto box = [this](const char* name, const char* caption) {
    auto* b = new vcl::TGroupBox(ConnectPanel, name, caption);
    new QVBoxLayout(b);
    return b;
  };
  SerialPortGroupBox = box("SerialPortGroupBox", "Serial Port");
  top->addWidget(SerialPortGroupBox);
  DatabaseGroupBox = box("DatabaseGroupBox", "Database");
  UserVoicesGroupBox = box("UserVoicesGroupBox", "User Voices");
  VocabularyGroupBox = box("VocabularyGroupBox", "Vocabulary");
  EventLogGroupBox = box("EventLogGroupBox", "Event Log");
  SysInfoGroupBox = box("SysInfoGroupBox", "System Info");
  SysClockGroupBox = box("SysClockGroupBox", "System Clock");
  WirelessGroupBox = box("WirelessGroupBox", "Wireless Setup");
  MonitorGroupBox = box("MonitorGroupBox", "Monitor");
  for (vcl::TGroupBox* b : {DatabaseGroupBox, UserVoicesGroupBox, VocabularyGroupBox, EventLogGroupBox,
                            SysInfoGroupBox, SysClockGroupBox, WirelessGroupBox, MonitorGroupBox}) {
    top->addWidget(b);
    b->Hide();
  }
  ReadDiagsBtn = new vcl::TButton(SysInfoGroupBox, "ReadDiagsBtn", "Binary");
  ReadDiagsBtn->SetHint("Extract binary diagnostic data from the device");
  SysInfoGroupBox->layout()->addWidget(ReadDiagsBtn);
  ReadDiagsBtn->Hide();
  MonitorBlockBox = new vcl::TComboBox(MonitorGroupBox, "MonitorBlockBox");
  for (int b = 0; b < 32; ++b) MonitorBlockBox->Items().Add("Block " + std::to_string(b));
  MonitorBlockBox->SetItemIndex(0);
  MonitorGroupBox->layout()->addWidget(MonitorBlockBox);

  ModemGroupBox = box("ModemGroupBox", "Modem Properties");
  ModemDialEdit = new vcl::TEdit(ModemGroupBox, "ModemDialEdit");
  ModemGroupBox->layout()->addWidget(ModemDialEdit);
  ModemGroupBox->SetHelpContext(139);
  ModemGroupBox->Hide();
  InternetGroupBox = box("InternetGroupBox", "Internet Connection Properties");
  auto* addressLabel = new vcl::TLabel(InternetGroupBox, "InternetAddressLabel", "Device IP Address:");
  InternetAddressEdit = new vcl::TEdit(InternetGroupBox, "InternetAddressEdit");
  addressLabel->SetFocusControl(InternetAddressEdit);
  InternetGroupBox->layout()->addWidget(addressLabel);
  InternetGroupBox->layout()->addWidget(InternetAddressEdit);
  InternetGroupBox->SetHelpContext(140);
  InternetGroupBox->Hide();
  top->addWidget(ModemGroupBox);
  top->addWidget(InternetGroupBox);
  top->addStretch(1);

  LogGroupBox = box("LogGroupBox", "Serial Activity Log");
  LogBox = new vcl::TListBox(LogGroupBox, "LogBox");
  LogGroupBox->layout()->addWidget(LogBox);
  layout->addWidget(LogGroupBox, 1);
  logList_ = std::make_unique<binding::ListBoxLog>(LogBox);
  BuildConnectControls();
  return ConnectPanel;
}

// ---------------------------------------------------------------------------
// Start-up

void TMainForm::FormCreate() {
  FirmwareUpgradeRunning = 0;
  CpDllNumber = 0;
  // Context help shows the pages of the help folder (the book beside the
  // program, unless another copy is configured) in the help window.
  const std::string folder = vcl::HelpFolder();
  HelpFilePath = folder.empty() ? std::string() : QFileInfo(QString::fromStdString(folder)).absoluteFilePath().toStdString();
  if (!HelpFilePath.empty() && !QFileInfo::exists(QString::fromStdString(HelpFilePath)))
    platform::ShowMessage("Help file not found\n" + HelpFilePath);
  HelpSystem = &vcl::HelpService();
}

void TMainForm::FormShow(vcl::TObject*) {
  if (shown_) return;
  shown_ = true;
  LoadSettings();
  ModemDialEdit->SetText(ModemPhoneNumber);
  InternetAddressEdit->SetText(InternetAddress);

  // Window placement.
  if (IniWindowState == vcl::wsMinimized) IniWindowState = vcl::wsNormal;
  vcl::PlaceSavedWindow(*this, IniWindowState, IniLeft, IniTop, IniWidth, IniHeight);

  PgmForm = new TPgmForm(this);
  PgmForm->SetMainWindow(this);
  InstallMonitorMachine(*PgmForm);
  PgmForm->SetSummaryErrorsView(&summaryErrors_);
  ViewBinary = 0;
  PgmForm->MonitorBlock = 0;
  PgmForm->SetCompactLayout();

  for (TModuleFrame* f : ModulePages())
    if (f != FrameB1.Built()) f->SelectFirstTab();
  if (TFrameReports* reports = FrameReports.Built()) reports->SelectFirstTab();

  if (Wizard == 1) MenuHelpWizard->SetChecked(true);
  MenuHelpWizardClick(MenuHelpWizard);

  PgmForm->SetConnectionCallback(&TMainForm::ConnectionStateCallback, this);
  PgmForm->SetLogListBox(logList_.get());
  PgmForm->SetModuleGrid();
  SetSystemInfoLayout();
  PortListChanged = 0;

  CreateDatabase();

  ShowPage(0);
  HardwarePageBtn->SetDown(true);
  ModuleBtn[0]->SetDown(true);
  SelectModule(0);
  FrameM1->LoadModule(0);
  ModulePropertiesGroupBox->SetCaption("");

  const std::string name = DatabaseFile;
  const bool loaded = ReadDatabaseFile(name);
  // A file that could not be read leaves the default database unnamed, so
  // that saving asks for a name instead of writing it over that file.
  if (!loaded) DatabaseFile.clear();
  SetCaptionFile(loaded ? DatabaseFile : std::string());
  RefreshViews();

  LeftPanel->SetHelpContext(100);
  LeftPanel->SetFocus();
  firstShownMs_ = platform::TickMs();
}

void TMainForm::FormActivate(vcl::TObject*) {
  if (!activated_) {
    activated_ = true;
    // The USB search and USB details forms, the unit clock dialog and the
    // wireless dialog are created once, owned by the main window: the search
    // here, the others when first used.
    new TUsbSearch(this, VeskUsbProduct(), usbHost_);  // sets UsbSearch
    USBDetails.SetBuilder([this] { return new TUSBDetails(this, VeskUsbProduct(), usbHost_); });
    SystemTimeForm.SetBuilder([this] { return new TSystemTimeForm(this); });
    WirelessForm.SetBuilder([this] { return new TWirelessForm(this); });
    Usb = UsbSearchCalls();
  }
  PortChoicePending = 1;
  if (UsbSearch) UsbSearch->DetectWindowsVersion();
  PortListBuilt = 0;
  UsbUpdateRunning = 0;
  UsbUpdatePending = 0;
  UsbLineListed = 0;
  RestorePortChoice = 0;
  UsbSerialNumber[sizeof UsbSerialNumber - 1] = 0;
  ProgramFolder = QDir::currentPath().toStdString().substr(0, 260);
  USBCheckTimer->SetEnabled(true);
  UsbCheckCountdown = 0;
}

void TMainForm::SetCaptionFile(const std::string& name) { SetCaption(std::string(CaptionText) + name); }

void TMainForm::changeEvent(QEvent* e) {
  TForm::changeEvent(e);
  // A state change without a size change (minimising) is a resize to the
  // settings file too.
  if (e->type() == QEvent::WindowStateChange) vcl::Application().Guard([this] { FormResize(this); });
}

// ---------------------------------------------------------------------------
// Shut-down

void TMainForm::FormClose(vcl::TObject*, vcl::TCloseAction&) {
  if (PgmForm) PgmForm->CloseInternetConnection();
  HelpSystem = nullptr;
}

void TMainForm::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  USBCheckTimer->SetEnabled(false);
  // A dialog not made yet is not made now.
  TSystemTimeForm* clock = SystemTimeForm.Built();
  TWirelessForm* wireless = WirelessForm.Built();
  if (!clock) SystemTimeForm = nullptr;
  if (!wireless) WirelessForm = nullptr;
  if (!USBDetails.Built()) USBDetails = nullptr;
  delete UsbSearch;           // its destructor clears the global
  delete USBDetails.Built();  // its destructor clears the global
  // A window that was never shown has read no settings: it writes none.
  if (!shown_) return;
  WriteSettingsAtExit();
  if (PgmForm) PgmForm->ClosePortOnExit();
  delete PgmForm;  // its destructor clears the global
  PgmForm = nullptr;
  delete clock;     // its destructor clears the global
  delete wireless;  // so does this one's
  DestroyDatabase();
}

uint8_t& TMainForm::UsbHostOfWindow::UsbLibraryNumber() { return owner->CpDllNumber; }
uint16_t& TMainForm::UsbHostOfWindow::SystemVersionWord() { return owner->WindowsVersion; }
std::string& TMainForm::UsbHostOfWindow::SystemVersionText() { return owner->WindowsVersionText; }
uint8_t& TMainForm::UsbHostOfWindow::Is64BitSystem() { return owner->Is64BitWindows; }
uint8_t& TMainForm::UsbHostOfWindow::UsbUpdateRunning() { return owner->UsbUpdateRunning; }
std::string TMainForm::UsbHostOfWindow::ProgramFolder() { return owner->ProgramFolder; }
void TMainForm::UsbHostOfWindow::SetUsbCheckTimer(bool on) { owner->USBCheckTimer->SetEnabled(on); }

void TMainForm::UsbHostOfWindow::FoundUnitBridge(uint16_t vid, uint16_t pid, const std::string& serial) {
  owner->UsbVendorId = vid;
  owner->UsbProductId = pid;
  const size_t n = std::min(serial.size(), sizeof owner->UsbSerialNumber - 1);
  std::copy_n(serial.begin(), n, owner->UsbSerialNumber);
  owner->UsbSerialNumber[n] = 0;
}

void TMainForm::ConnectionStateCallback(void* owner, int code) {
  static_cast<TMainForm*>(owner)->ConnectionStateChanged(code);
}

// ---------------------------------------------------------------------------
// Help

bool TMainForm::FormHelp(uint16_t Command, int Data, bool& CallHelp) {
  if (Command == vcl::HELP_CONTEXT || Command == vcl::HELP_CONTEXTPOPUP) {
    vcl::HelpService().ShowContext(Data);
    CallHelp = false;
  }
  return true;
}

void TMainForm::MenuHelpContentsClick(vcl::TObject*) { vcl::HelpService().ShowContext(100); }

void TMainForm::MenuHelpContextClick(vcl::TObject*) { vcl::HelpService().ShowContext(HelpContext()); }

void TMainForm::MenuHelpAboutClick(vcl::TObject*) {
  auto* about = new TAboutBox(this);
  about->ShowModal();
  delete about;
}

void TMainForm::MenuFileExitClick(vcl::TObject*) { Close(); }
