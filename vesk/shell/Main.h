// The main window of the VESK editor: menus, tool bar, the three pages
// (hardware, operation, connect) with their button panels, the module slot
// buttons, the settings file, help, and the start-up and shut-down order.
// It is the editor state that the database and transfer code read (MainForm
// points at it while it exists) and the window the transfer engine reports
// to.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/LazyChild.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Vcl.h"
#include "common/usb/UsbHost.h"
#include "vesk/database/EditorState.h"
#include "vesk/shell/ConnectPage.h"
#include "vesk/unitcomm/engine/Monitor.h"
#include "vesk/unitcomm/Pgm.h"

class TModuleFrame;
class TFrameM1;
class TFrameA1;
class TFrameD1;
class TFrameB1;
class TFrameT1;
class TFrameW1;
class TFrameW2;
class TFrameW3;
class TFrameW4;
class TFrameP1;
class TFrameP2;
class TFramePointGrid;
class TFrameGeneral;
class TFrameShifts;
class TFrameReports;
class TFrameGroup;
class TFrameDirectory;

class TMainForm : public vcl::TForm, public EditorState, public PgmMainWindow, public MonitorWindow {
 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // The window caption; the open file's name follows it.
  static constexpr const char* CaptionText = "Vantrel VESK Database Editor - ";
  // Where the settings file lives: <settings root>/<maker>/<model>/Vesk.ini
  // (the folder names are EditorState's).
  static constexpr const char* SettingsFileName = "Vesk.ini";
  static std::string SettingsFolder();
  static std::string SettingsFile();
  // The settings file a first run copies when there is none: beside the
  // program, named after it, with the extension ".INI".
  static std::string SeedSettingsFile();

  // ---- members beside those of EditorState ----
  std::string VoicePhraseDir;  // phrase folder of the voice editor
  std::string VoiceMsgDir;     // message folder of the voice editor
  int IniTop = 0, IniLeft = 0, IniHeight = 0, IniWidth = 0, IniWindowState = 0;
  int Wizard = 0;              // 1: the setup check list is shown
  uint8_t PortChoicePending = 0;
  uint8_t PortListBuilt = 0;
  uint8_t RestorePortChoice = 0;
  int PointGridTopBlock = 0;   // block at the top of the point grid
  // The help service the help commands open topics with.
  vcl::HelpSystem* HelpSystem = nullptr;

  // ---- form events ----
  void FormCreate();
  void FormShow(vcl::TObject* Sender);
  void FormActivate(vcl::TObject* Sender);
  void FormResize(vcl::TObject* Sender);
  void FormCloseQuery(vcl::TObject* Sender, bool& CanClose);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  void FormDestroy();
  bool FormHelp(uint16_t Command, int Data, bool& CallHelp);

  // Reads the settings file into the members (missing keys: defaults).
  void LoadSettings();

  // ---- help ----
  void MenuHelpContentsClick(vcl::TObject* Sender);
  void MenuHelpContextClick(vcl::TObject* Sender);
  void MenuHelpAboutClick(vcl::TObject* Sender);

  // ---- pages and module slots ----
  void ShowPage(int page);  // 0 hardware, 1 operation, 2 connect
  void HardwarePageBtnClick(vcl::TObject* Sender);
  void OperationPageBtnClick(vcl::TObject* Sender);
  // The group whose button is down (0 when none of Group 2 ... 8 is).
  int ShownGroup() const;
  void ConnectPageBtnClick(vcl::TObject* Sender);
  void MenuConnectClick(vcl::TObject* Sender);
  void MenuGeneralClick(vcl::TObject* Sender);
  void MenuShiftsClick(vcl::TObject* Sender);
  // "Group 1" ... "Group 8" of the Operation menu (the item's Tag is the
  // group number) and the "Edit group settings" tool button (Tag 1).
  void MenuGroupClick(vcl::TObject* Sender);
  void HardwareToolButtonClick(vcl::TObject* Sender);
  void MenuChangeModuleClick(vcl::TObject* Sender);
  void ChangeModuleBtnClick(vcl::TObject* Sender);
  // Every module button: selects the slot in its Tag.
  void ModuleBtnClick(vcl::TObject* Sender);
  void SelectModule(int slot);
  void ShowModuleProperties(int slot);
  void ShowModuleFrame(int slot);
  void RefreshModuleButtons() override;
  void SetModuleButton(int button, int slot, bool show);
  void RefreshViews();
  // An emptied slot: its block gets owner `owner` and `protocol`, bit kind,
  // and its 16 points become PLC bit points.
  void ClearModuleSlot(int slot, int owner, int protocol);
  // The page of a module type (W5 to W9: none), or nullptr.
  TModuleFrame* ModulePageOf(int moduleType) const;
  // The module pages built so far (of the eleven).
  std::vector<TModuleFrame*> ModulePages() const;
  // The point grid's popup Help item (bound here by the window's layout).
  void FramePointGridHelpPointClick(vcl::TObject* Sender);
  // The directory list's click, bound here by the window and passed on to
  // the directory page.
  void FrameDirectorydir_list_boxClick(vcl::TObject* Sender);
  // The reports page's activity summary e-mail box, passed on to the page.
  void FrameReportsActivitySummaryEmailCheckBoxClick(vcl::TObject* Sender);
  // The P2 page's three slave ID edits, passed on to the page.
  void FrameP2TcpSlaveIdEditChange(vcl::TObject* Sender);
  void FrameP2Protocol232_SlaveIdEditChange(vcl::TObject* Sender);
  void FrameP2Protocol485_SlaveIdEditChange(vcl::TObject* Sender);

  // ---- file commands ----
  void MenuFileClick(vcl::TObject* Sender);
  void MenuFileSaveClick(vcl::TObject* Sender);
  void MenuFileSaveAsClick(vcl::TObject* Sender);
  void MenuFileExitClick(vcl::TObject* Sender);
  // Moves or inserts a file name at the top of the recent-file items.
  void AddToHistory(const std::string& name);
  // Removes a file name from the recent-file items (FileMenu.cpp).
  void RemoveFromHistory(const std::string& name);
  void OpenHistoryFile(int n);
  // The file name of recent-file item n (1-5); empty for an empty item.
  std::string HistoryFile(int n) const;
  void MenuFileOpenClick(vcl::TObject* Sender);
  void MenuFileNewClick(vcl::TObject* Sender);
  // "&1" ... "&5": the item's Tag is its number.
  void MenuHistoryClick(vcl::TObject* Sender);
  void ImportAlarmsClick(vcl::TObject* Sender);
  void ExportAlarmsClick(vcl::TObject* Sender);
  void MenuCreateSummaryClick(vcl::TObject* Sender);
  // The question before New, Open and a recent file replace a changed
  // database; false when the command is to stop.
  bool SaveFirst();

  // ---- connect page (ConnectPage.cpp) ----
  void BuildConnectControls();
  void PortSelectBoxChange(vcl::TObject* Sender);
  void ApplyPortSelection() override;
  void RebuildPortList();
  void USBCheckTimerTimer(vcl::TObject* Sender);
  void USBUpdateClick(vcl::TObject* Sender);
  void ShowConnectBox(vcl::TSpeedButton* button);
  void MenuDatabaseClick(vcl::TObject* Sender);
  void MenuUserVoicesClick(vcl::TObject* Sender);
  void MenuVocabularyClick(vcl::TObject* Sender);
  void EnableBinaryClick(vcl::TObject* Sender);
  void InternetConnectBtnClick(vcl::TObject* Sender);
  void InternetConnectBtnClick() override;
  std::string InternetConnectCaption() const override;
  void SetInternetConnectCaption(const std::string& caption) override;
  void InternetAddressEditChange(vcl::TObject* Sender);
  void InternetAddressEditExit(vcl::TObject* Sender);
  void TrimInternetAddress() override;
  void ModemConnectBtnClick(vcl::TObject* Sender);
  void ModemDialEditChange(vcl::TObject* Sender);
  void ModemDialEditExit(vcl::TObject* Sender);
  void ModemCommPortChange(vcl::TObject* Sender);
  void ModemAdvancedBtnClick(vcl::TObject* Sender);
  // Connection state 1-4 reported by the transfer engine.
  void ConnectionStateChanged(int state);
  void EnableToolControls(bool on) override;
  void EnableUnitOperations(bool on) override;
  // Starts an operation and shows the engine form modally with a caption.
  void RunEngineForm(int operation, const std::string& caption);
  void WriteConfigBtnClick(vcl::TObject* Sender);
  void ReadConfigBtnClick(vcl::TObject* Sender);
  void ReadVoiceBtnClick(vcl::TObject* Sender);
  void WriteVoiceBtnClick(vcl::TObject* Sender);
  void WriteVocabBtnClick(vcl::TObject* Sender);
  void ReadEventLogBtnClick(vcl::TObject* Sender);
  void EraseEventLogBtnClick(vcl::TObject* Sender);
  void SysInfoStartBtnClick(vcl::TObject* Sender);
  void ReadDiagsBtnClick(vcl::TObject* Sender);
  void SysTimeBtnClick(vcl::TObject* Sender);
  void WirelessConfigBtnClick(vcl::TObject* Sender);
  void BadButtonClick(vcl::TObject* Sender);
  // What the transfer engine reads and sets on the window.
  void SelectMonitorBlock(int index) override;
  void SetSerialResultsCaption(const std::string& caption) override;
  PgmGrid* MonitorData() override;  // the MonitorData grid
  void EnableMonitorStartBtn() override;
  bool ConnectionBoxShown() const override;  // the modem or Internet box
  void SetCountBad(const std::string& text) override;
  void SetCountGarbage(const std::string& text) override;
  // The USB search as the USB watch calls it.
  UsbWatch Usb;

  // ---- monitor and system information grid (MonitorGrid.cpp) ----
  void SetSystemInfoLayout();
  void MenuMonitorClick(vcl::TObject* Sender);
  void MonitorStartBtnClick(vcl::TObject* Sender);
  void MonitorBlockBoxChange(vcl::TObject* Sender);
  void MonitorDataDrawCell(vcl::TObject* Sender, int ACol, int ARow, const vcl::TRect& Rect,
                           vcl::TGridDrawState State);
  void StopMonitorButton() override;

  // The voice message editor (FileMenu.cpp).
  void MenuFileVoiceEditClick(vcl::TObject* Sender);
  // The firmware dialog (FileMenu.cpp); it slows the USB check timer down.
  void MenuFileUpdateClick(vcl::TObject* Sender);
  void SetUsbCheckInterval(int ms) override;
  // ---- setup check list (CheckList.cpp) ----
  void BuildCheckList();
  void MenuHelpWizardClick(vcl::TObject* Sender);
  void WizardStepChange(vcl::TObject* Sender);
  void WizardBtnClick(vcl::TObject* Sender);
  // The PLC error codes and the two assembly views (HelpMenu.cpp).
  void PLCErrorCodeMenuClick(vcl::TObject* Sender);
  void CipRefMenuClick(vcl::TObject* Sender);
  void CipMapMenuClick(vcl::TObject* Sender);

  // ---- menus ----
  vcl::TMainMenu* MainMenu1;
  vcl::TMenuItem *MenuFile, *MenuFileOpen, *MenuFileNew, *MenuFileSave, *MenuFileSaveAs, *MenuFileVoiceEdit,
      *MenuFileUpdate, *USBUpdate, *ImportAlarms, *ExportAlarms, *MenuCreateSummary, *MenuFileExit;
  vcl::TMenuItem* MenuHistory[5];  // MenuHistory1 .. MenuHistory5
  vcl::TMenuItem *MenuHardware, *MenuChangeModule;
  vcl::TMenuItem *MenuOperation, *MenuGeneral, *MenuShifts;
  vcl::TMenuItem* MenuGroup[8];  // MenuGroup1 .. MenuGroup8
  vcl::TMenuItem *MenuConnect, *MenuDatabase, *MenuUserVoices, *MenuVocabulary, *MenuMonitor, *EnableBinary;
  vcl::TMenuItem *MenuHelp, *MenuHelpContents, *MenuHelpContext, *MenuHelpWizard, *PLCErrorCodeMenu, *CipRefMenu,
      *CipMapMenu, *MenuWhatsThis, *MenuHelpAbout;

  // ---- tool bar ----
  vcl::TToolBar* ToolBar1;
  vcl::TToolButton *OpenToolButton, *SaveToolButton, *SummaryToolButton, *HardwareToolButton, *GeneralToolButton,
      *ShiftsToolButton, *GroupToolButton, *ConnectToolButton;
  vcl::TComboBox* WizardStep;  // the check list
  vcl::TButton* WizardBtn;     // "START" / "NEXT"

  // ---- left side: page buttons and one button panel per page ----
  vcl::TPanel* LeftPanel;
  vcl::TPanel* PageBtnPanel;
  vcl::TSpeedButton *HardwarePageBtn, *OperationPageBtn, *ConnectPageBtn;
  vcl::TPanel* HardwareBtnPanel;
  vcl::TSpeedButton* ModuleBtn[16];  // ModuleBtn0 .. ModuleBtn15
  vcl::TButton* ChangeModuleBtn;
  vcl::TPanel* OperationBtnPanel;
  vcl::TSpeedButton *GeneralBtn, *ShiftsBtn, *ReportsBtn;
  vcl::TSpeedButton* GroupBtn[8];  // Group1Btn .. Group8Btn
  vcl::TPanel* ConnectBtnPanel;
  vcl::TSpeedButton *DatabaseBtn, *UserVoicesBtn, *VocabularyBtn, *EventLogBtn, *SysInfoBtn, *SysClockBtn,
      *WirelessBtn, *MonitorBtn;

  // ---- hardware page ----
  vcl::TPanel* HardwarePanel;
  vcl::TGroupBox* ModulePropertiesGroupBox;
  // The module pages, each built the first time it is used (most systems
  // show a few of the eleven).
  vcl::LazyChild<TFrameM1> FrameM1;
  vcl::LazyChild<TFrameA1> FrameA1;
  vcl::LazyChild<TFrameD1> FrameD1;
  vcl::LazyChild<TFrameB1> FrameB1;
  vcl::LazyChild<TFrameT1> FrameT1;
  vcl::LazyChild<TFrameW1> FrameW1;
  vcl::LazyChild<TFrameW2> FrameW2;
  vcl::LazyChild<TFrameW3> FrameW3;
  vcl::LazyChild<TFrameW4> FrameW4;
  vcl::LazyChild<TFrameP1> FrameP1;
  vcl::LazyChild<TFrameP2> FrameP2;
  TFramePointGrid* FramePointGrid;

  // ---- operation page ----
  vcl::TPanel* OperationPanel;
  // The general, reports, group and directory pages are built when the
  // window first shows the operation page (or when first used).
  vcl::LazyChild<TFrameGeneral> FrameGeneral;
  TFrameShifts* FrameShifts;
  vcl::LazyChild<TFrameReports> FrameReports;
  vcl::LazyChild<TFrameGroup> FrameGroup;
  vcl::LazyChild<TFrameDirectory> FrameDirectory;

  // ---- connect page ----
  vcl::TPanel* ConnectPanel;
  vcl::TGroupBox *SerialPortGroupBox, *DatabaseGroupBox, *UserVoicesGroupBox, *VocabularyGroupBox,
      *EventLogGroupBox, *SysInfoGroupBox, *SysClockGroupBox, *WirelessGroupBox, *MonitorGroupBox;
  vcl::TButton* ReadDiagsBtn;  // "Binary"
  vcl::TComboBox* MonitorBlockBox;
  vcl::TGroupBox* ModemGroupBox;
  vcl::TEdit* ModemDialEdit;
  vcl::TGroupBox* InternetGroupBox;
  vcl::TEdit* InternetAddressEdit;
  vcl::TGroupBox* LogGroupBox;
  vcl::TListBox* LogBox;
  vcl::TComboBox* PortSelectBox;
  vcl::TPanel* FactoryPanel;  // "Bad:" and "Grbg:" with the "Bad" button
  vcl::TLabel *CountBad, *CountGarbage;
  vcl::TButton* BadButton;
  vcl::TButton *WriteConfigBtn, *ReadConfigBtn, *ReadVoiceBtn, *WriteVoiceBtn, *WriteVocabBtn, *ReadEventLogBtn,
      *EraseEventLogBtn, *SysInfoStartBtn, *SysTimeBtn, *WirelessConfigBtn;
  vcl::TSpeedButton* MonitorStartBtn;  // its Tag is 1 while the monitor runs
  vcl::TComboBox* ModemCommPort;
  vcl::TButton *ModemAdvancedBtn, *ModemConnectBtn;
  vcl::TEdit* InternetPortEdit;
  vcl::TButton* InternetConnectBtn;
  // The module and monitor grid (objectName "MonitorData"; MonitorData()
  // is the same grid as the transfer engine fills it) and its box.
  vcl::TGroupBox* SerialResultsBox;
  vcl::TStringGrid* MonitorDataGrid;

  vcl::TTimer* USBCheckTimer;

  // What the transfer engine asks of the window after a database arrived.
  void ShowPoints(int first, int last) override;
  void SetWindowCaption(const std::string& caption) override { SetCaption(caption); }

  // The millisecond tick (platform clock) at which the window's first
  // showing ended; 0 before.
  int64_t FirstShownMs() const { return firstShownMs_; }

 protected:
  void changeEvent(QEvent* e) override;

 private:
  void BuildMenus();
  void BuildToolBar();
  QWidget* BuildLeftSide();
  QWidget* BuildHardwarePage();
  QWidget* BuildOperationPage();
  QWidget* BuildConnectPage();
  // Gives a module page its place among the pages built before it.
  void ModulePageBuilt(TModuleFrame* page);
  // Gives an operation page its place and fills it as the last showing of
  // the operation page would have.
  void OperationPageBuilt(vcl::TFrame* page);
  void ApplyModuleChoice(const int (&chosen)[16]);
  void SetCaptionFile(const std::string& name);
  // The save dialog of Save As, the ".DAT" rule and the overwrite question;
  // writes the file when neither is refused.
  enum SaveOutcome { SaveDone, SaveCancelled, SaveOverwriteRefused };
  SaveOutcome SaveUnder(bool asNewName);
  void WriteSettingsAtExit();
  static void ConnectionStateCallback(void* owner, int code);

  std::unique_ptr<PgmLogList> logList_;
  std::unique_ptr<PgmGrid> monitorGrid_;
  // The summary form in its errors-only mode, shown by the send machine.
  struct SummaryErrors : SummaryErrorsView {
    explicit SummaryErrors(TMainForm* o) : owner(o) {}
    void ShowErrors(const platform::Strings& report) override;
    TMainForm* owner;
  } summaryErrors_{this};
  // The window's members as the USB search and details forms use them.
  struct UsbHostOfWindow : UsbHost {
    explicit UsbHostOfWindow(TMainForm* o) : owner(o) {}
    uint8_t& UsbLibraryNumber() override;
    uint16_t& SystemVersionWord() override;
    std::string& SystemVersionText() override;
    uint8_t& Is64BitSystem() override;
    uint8_t& UsbUpdateRunning() override;
    void FoundUnitBridge(uint16_t vid, uint16_t pid, const std::string& serial) override;
    std::string ProgramFolder() override;
    void SetUsbCheckTimer(bool on) override;
    TMainForm* owner;
  } usbHost_{this};
  bool shown_ = false;
  bool operationShown_ = false;   // the operation page has been shown (or refreshed)
  bool inOperationClick_ = false;  // OperationPageBtnClick is filling the pages
  bool activated_ = false;
  bool destroyed_ = false;
  int64_t firstShownMs_ = 0;
};

// The one main window while it exists (null otherwise).
extern TMainForm* MainWindow;
