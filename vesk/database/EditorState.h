// The main window's data that the database and the unit communication code
// read and write, free of widgets so that both build and test without a
// window. The main window (TMainForm) is an EditorState; while it exists
// MainForm points at it, and before that (and in tests) at a standalone
// state, so MainForm is never null.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

class EditorState {
 public:
  // The per-user folder of the editor's files (the settings file, the
  // upgrade error logs): <settings root>/<maker>/<model>/.
  static constexpr const char* MakerFolder = "Tolvane Engineering Ltd";
  static constexpr const char* ModelFolder = "M7340";

  // Files and folders (settings section "Files").
  std::string HelpFilePath;   // full path of the help file
  std::string DatabaseFile;   // the open database file; empty for an unnamed one
  std::string DatabasePath;   // folder in which the file dialogs start
  std::string VoicesFile;     // voice message file sent and received
  std::string VoicesPath;     // its folder
  std::string VocabPath;      // folder of the vocabulary file
  std::string EventLogPath;   // folder in which a read event log is saved
  std::string ProgramFolder;  // current folder at activation (at most 260 characters)

  // The configuration-has-changed flag: every record encode sets it when
  // the bytes change; loading and saving clear it.
  uint8_t Changed = 0;

  // The open database's PLC module: its protocol code and its slot (0-15);
  // 255 (or a slot above 15) when there is none.
  int PlcProtocol = 255;
  int PlcModuleSlot = 255;
  // 1 while PLC register addresses are shown in the alternate notation.
  int AltAddr = 0;
  // 1 while the analog input dialogs show raw counts instead of the
  // physical input values; one choice for every such dialog of a run.
  uint8_t ViewBinary = 0;

  // Connections (settings section "Ports").
  int SerialPortNumber = 1;     // 1-20 COM n, 500 modem, 501 "Internet", above 20 the USB COM port
  int FwUpdatesPortNumber = 1;  // the firmware dialog's choice (22 its USB entry)
  std::string ModemPort;        // the modem's COM port device name
  std::string ModemInit;        // modem initialisation string
  std::string ModemPhoneNumber; // number the modem dials
  std::string InternetAddress;  // dotted address of the unit's P2 module

  // The unit's USB port.
  int UsbComPort = 0;             // COM number at the last USB check; 0 none, -1 name unreadable
  int LastUsbComPort = 0;         // last non-zero COM number seen
  uint8_t UsbLineListed = 0;      // the port list holds the extra line of a port above COM 20
  uint8_t PortListChanged = 0;    // the USB port or the port choice changed
  uint8_t UsbUpdatePending = 0;   // the next USB check runs the device update
  uint8_t UsbUpdateRunning = 0;   // the device update is running
  uint8_t FirmwareUpgradeRunning = 0;  // the firmware dialog is transferring an upgrade
  uint8_t CpDllNumber = 0;        // number of the bridge library that loaded; 0 none yet
  uint16_t UsbVendorId = 0, UsbProductId = 0;
  char UsbSerialNumber[64] = {};
  uint16_t WindowsVersion = 0;    // major x 16 + minor, 0x100 64-bit, 0x8000 detection done
  std::string WindowsVersionText;
  uint8_t Is64BitWindows = 0;

  // Ticks of the USB check before its next scan while a port is open; the
  // transfer engine's receive handler sets it from the serial port thread.
  class SharedCountdown {
   public:
    SharedCountdown(int v = 0) : value_(v) {}
    SharedCountdown(const SharedCountdown& o) : value_(o.value_.load(std::memory_order_acquire)) {}
    SharedCountdown& operator=(const SharedCountdown& o) { return *this = int(o); }
    SharedCountdown& operator=(int v) {
      value_.store(v, std::memory_order_release);
      return *this;
    }
    operator int() const { return value_.load(std::memory_order_acquire); }

   private:
    std::atomic<int> value_;
  };
  SharedCountdown UsbCheckCountdown;

  // The one-character carrier code kept in the general settings for a
  // wireless carrier preset (0-7): 1 "0", 6 "1", 2 "3", 5 "4", others "2".
  static std::string WirelessCarrierCode(int preset);

  // Back to the values of a new main window.
  void ResetEditorState() { *this = EditorState(); }
};

// The state in use: the main window's while it exists, else a standalone one.
extern EditorState* MainForm;
// The standalone state MainForm points at when no main window exists.
EditorState& StandaloneEditorState();
