#include "common/usb/Usb.h"

#include <QFileInfo>
#include <algorithm>
#include <fstream>

#include "common/usb/SystemDescription.h"
#include "common/usb/Usbinfo.h"
#include "platform/core/ComPorts.h"
#include "platform/core/SafeFile.h"

TUsbSearch* UsbSearch = nullptr;

namespace {

constexpr const char* kFlagFileName = "usbInfo.usi";

void Place(QWidget* w, int left, int top) { w->move(left, top); }
void PlaceTop(QWidget* w, int top) { w->move(w->x(), top); }

}  // namespace

// ---------------------------------------------------------------------------
// The form

TUsbSearch::TUsbSearch(QWidget* owner, const UsbProduct& product, UsbHost& host)
    : UsbInformationForm(owner, "UsbSearch", [this] { FormActivate(); }), product_(product), host_(host) {
  SetPosition(vcl::poMainFormCenter);
  NoUsbRadioGroup = new vcl::TRadioGroup(this, "NoUsbRadioGroup", "No USB detected");
  NoUsbRadioGroup->Items().Add("The USB cable is not connected");
  NoUsbRadioGroup->Items().Add("The USB cable is connected");
  NoUsbRadioGroup->SetItemIndex(0);
  NoUsbRadioGroup->setGeometry(16, 8, 420, 100);
  NoUsbRadioGroup->SetVisible(false);
  UsbSearchLabel1 = new vcl::TLabel(this, "UsbSearchLabel1");
  Place(UsbSearchLabel1, 16, 130);
  UsbSearchLabel2 = new vcl::TLabel(this, "UsbSearchLabel2");
  Place(UsbSearchLabel2, 16, 16);
  UsbSearchLabel2->SetVisible(false);
  UsbSearchLabel3 = new vcl::TLabel(this, "UsbSearchLabel3");
  UsbSearchLabel3->SetVisible(false);
  NeverShowCheckBox =
      new vcl::TCheckBox(this, "NeverShowCheckBox", "Don't show this again (Use File | USB Update to re-enable)");
  NeverShowCheckBox->adjustSize();
  Place(NeverShowCheckBox, 16, 230);
  UsbYesButton = new vcl::TButton(this, "UsbYesButton", "Update Now");
  UsbYesButton->SetVisible(false);
  ShowDetailsButton = new vcl::TButton(this, "ShowDetailsButton", "More Information");
  UpdateDriversButton = new vcl::TButton(this, "UpdateDriversButton", "Update Drivers");
  UpdateDriversButton->SetVisible(false);
  UsbSearchExit = new vcl::TButton(this, "UsbSearchExit", "Exit");
  for (vcl::TButton* b : {UsbYesButton, ShowDetailsButton, UpdateDriversButton, UsbSearchExit})
    b->resize(std::max(b->sizeHint().width(), 112), b->sizeHint().height());
  Place(UsbYesButton, 16, 192);
  Place(ShowDetailsButton, 200, 280);
  Place(UpdateDriversButton, 560, 280);
  Place(UsbSearchExit, 750, 280);
  setFixedSize(878, 363);

  NoUsbRadioGroup->OnClick = [this](vcl::TObject*) { NoUsbRadioGroupClick(); };
  UsbSearchExit->OnClick = [this](vcl::TObject*) { UsbSearchExitClick(); };
  ShowDetailsButton->OnClick = [this](vcl::TObject*) { ShowDetailsButtonClick(); };
  UsbYesButton->OnClick = [this](vcl::TObject*) { UsbYesButtonClick(); };
  UpdateDriversButton->OnClick = [this](vcl::TObject*) { UpdateDriversButtonClick(); };
  UsbSearch = this;
}

TUsbSearch::~TUsbSearch() {
  if (UsbSearch == this) UsbSearch = nullptr;
}

std::string TUsbSearch::LibraryName(int number) { return "CP210xManufacturing" + std::to_string(number) + ".DLL"; }

bool TUsbSearch::Is64Bit() const { return (host_.SystemVersionWord() & kVersion64Bit) != 0; }

// ---------------------------------------------------------------------------
// The search

int TUsbSearch::FindUnitComPort() {
  if (!FirstScanDone) {
    DetectWindowsVersion();
    ScanDriverFiles();
    FirstScanDone = true;
  }
  int result = 0;
  uint8_t& number = host_.UsbLibraryNumber();
  if (number != 0) {
    // Once a library has found the unit, it is the only one used.
    DllName = LibraryName(number);
    if (auto library = cp210x::Library::Load(DllName)) result = ScanDevices(*library);
  } else {
    for (int n = Is64Bit() ? 2 : 1; n <= 2; ++n) {
      result = 0;
      DllName = LibraryName(n);
      if (auto library = cp210x::Library::Load(DllName)) result = ScanDevices(*library);
      if (result != 0) {
        number = uint8_t(n);
        break;
      }
    }
  }

  if (!SearchDone) {
    if (!FlagFileChecked) {
      FlagFileChecked = true;
      ReadFlagFile();
    }
    if (UsbInfoRecord[0] == 1) NeverShow = true;
  }
  LastResult = result;
  if (UsbInfoRecord[0] == 1 || SearchDone) return result;

  if (result == 0) {
    if (ShownPort != 0) {
      NoUsbRadioGroup->SetItemIndex(0);
      ShownPort = 0;
    }
    UpdateSearchForm();
    if (isVisible()) return result;
    NoUsbRadioGroup->SetItemIndex(0);
    ShowModal();
    NoUsbRadioGroup->SetVisible(true);
    if (NeverShow) WriteFlagFile(1);
    SearchDone = true;
    host_.SetUsbCheckTimer(true);
    return result;
  }

  if (ShownPort == 0) {
    NoUsbRadioGroup->SetItemIndex(1);
    ShownPort = result;
  }
  UpdateSearchForm();
  if (!isVisible()) {
    if (!product_.IsUnitInNewConfiguration(DevicePid, DeviceSerial)) {
      ShowModal();
      if (NeverShowCheckBox->Checked()) WriteFlagFile(1);
    }
    SearchDone = true;
  }
  host_.SetUsbCheckTimer(true);
  return result;
}

int TUsbSearch::ScanDevices(cp210x::Library& library) {
  std::atomic<uint8_t>& openFailed = host_.UsbOpenFailedFlag();
  openFailed.store(0, std::memory_order_release);
  int result = 0;
  bool noDeviceRead = true;
  int count = 0;
  library.GetNumDevices(&count);
  for (int i = 0; i < count; ++i) {
    cp210x::Handle handle = 0;
    if (library.Open(i, &handle) != cp210x::Success) {
      openFailed.store(1, std::memory_order_release);
      continue;
    }
    uint16_t vid = 0, pid = 0;
    std::string serial;
    if (library.GetDeviceVid(handle, &vid) != cp210x::Success ||
        library.GetDevicePid(handle, &pid) != cp210x::Success ||
        library.GetDeviceSerialNumber(handle, &serial) != cp210x::Success) {
      library.Close(handle);
      continue;
    }
    DeviceVid = vid;
    DevicePid = pid;
    DeviceSerial = serial;
    MissCount = 0;
    noDeviceRead = false;
    // The unit has shown up in the new configuration: the form has done its
    // work.
    if (product_.IsUnitInNewConfiguration(pid, serial) && isVisible()) Close();
    if (product_.IsUnit(pid, serial)) result = LookUpPortName(library, handle);
    library.Close(handle);
  }
  ++MissCount;
  if (noDeviceRead && SisterReported && MissCount > 3) {
    NoUsbRadioGroup->SetItemIndex(0);
    DevicePid = DeviceVid = 0;
    SisterReported = false;
    MissCount = 0;
  }
  return result;
}

int TUsbSearch::LookUpPortName(cp210x::Library& library, cp210x::Handle handle) {
  std::string tty, devicePath;
  if (library.GetDevicePort(handle, &tty, &devicePath) != cp210x::Success) return -1;
  const int port = platform::UsbTtyComPort(tty, devicePath);
  if (port <= 0) return -1;
  host_.FoundUnitBridge(DeviceVid, DevicePid, DeviceSerial);
  return port;
}

void TUsbSearch::DetectWindowsVersion() {
  uint16_t& version = host_.SystemVersionWord();
  version = 0;
  const platform::SystemVersion& system = platform::ThisSystemVersion();
  if (!system.known) return;
  IsWindows2000 = false;
  const SystemDescription d = DescribeSystem(system);
  if (d.hasText) host_.SystemVersionText() = d.text;
  IsWindows2000 = d.isWindows2000;
  version = d.version | kVersionDetected;
  host_.Is64BitSystem() = (version & kVersion64Bit) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Wording the form

std::string TUsbSearch::Header() const {
  std::string header = Is64Bit() ? "Information: This computer has a 64 bit operating system: "
                                 : "Information: This computer has a 32 bit operating system: ";
  if (!host_.SystemVersionText().empty()) header += host_.SystemVersionText();
  return header + "\n\n";
}

void TUsbSearch::UpdateSearchForm() {
  const std::string word = product_.unit.name;
  if (LastResult == 0) {
    setFixedWidth(878);
    UsbSearchLabel2->SetVisible(false);
    Place(UsbSearchExit, 750, UsbSearchExit->y());
    NoUsbRadioGroup->SetVisible(true);
    UsbYesButton->SetVisible(false);
    PlaceTop(ShowDetailsButton, 280);
    UsbSearchLabel1->SetVisible(true);
    PlaceTop(UsbSearchLabel1, 130);
    PlaceTop(NeverShowCheckBox, 230);
    MessageText = Header();
    if (NoUsbRadioGroup->ItemIndex() == 0) {
      setFixedHeight(363);
      PlaceTop(UsbSearchExit, 280);
      PlaceTop(UpdateDriversButton, 280);
      UpdateDriversButton->SetVisible(false);
      MessageText += "The " + word +
                     " cannot be detected on any USB port.  Make sure the USB cable is connected then select the "
                     "'connected' button above.";
      if (!Is64Bit()) MessageText += "\n\n";
    } else if (Is64Bit()) {
      setFixedHeight(470);
      PlaceTop(NeverShowCheckBox, 360);
      for (vcl::TButton* b : {UsbSearchExit, ShowDetailsButton, UpdateDriversButton}) PlaceTop(b, 400);
      UpdateDriversButton->SetVisible(true);
      MessageText += "The " + word + " still cannot be detected on any USB port.  Two things can cause this:\n\n" +
                     "    1. The USB port in the " + word + " is not configured for the signed driver.\n\n" +
                     "      ** Changing the device configuration in the " + word + " can only be done with a\n" +
                     "          computer running a 32 bit operating system - not this one.\n\n" +
                     "    2. This computer is not up to date with a signed " + word + " USB driver.\n\n" +
                     "      Select \"Update Drivers\" to see if this corrects the problem.";
    } else {
      const UsbUnitIdentity* sister = nullptr;
      if (DeviceVid == kUsbVendorId)
        for (const UsbUnitIdentity& s : product_.namedSisters)
          if (s.Marks(DevicePid, DeviceSerial)) {
            sister = &s;
            break;
          }
      if (sister) {
        MessageText += "The application has found a Vantrel " + sister->ModelAndName() + " connected. " +
                       "Please check that a " + word + " is connected before proceeding.\n\n";
        UsbYesButton->SetVisible(false);
        UpdateDriversButton->SetVisible(false);
        SisterReported = true;
      } else {
        MessageText += "The USB port cannot recognize the connected " + word + ".\n\n" +
                       "Select \"Update Drivers\" to see if this corrects the problem.";
        PlaceTop(UpdateDriversButton, 280);
        UpdateDriversButton->SetVisible(true);
      }
    }
    SetLabelText(UsbSearchLabel1, MessageText);
    return;
  }
  if (DevicePid == kStandardProductId) return;
  // The old configuration: the update is offered.
  if (UsbInfoRecord[0] != 1) {
    UsbYesButton->SetVisible(true);
    NeverShowCheckBox->SetVisible(true);
    UsbSearchLabel2->SetVisible(true);
    UsbSearchLabel1->SetVisible(false);
    NoUsbRadioGroup->SetVisible(false);
    PlaceTop(NeverShowCheckBox, 144);
    MessageText = "The USB device in the " + word + " is not configured for the most recent driver set.\n\n" +
                  "Do you want to update the device now?\n\n" +
                  "Caution: After the update is done only the most recent version of the database \n" +
                  "editor will be able to recognize the USB port in the " + word + ".\n";
    SetLabelText(UsbSearchLabel2, MessageText);
    for (vcl::TButton* b : {UsbYesButton, ShowDetailsButton, UsbSearchExit}) PlaceTop(b, 192);
    Place(UsbSearchExit, 392, 192);
    UsbSearchLabel3->SetVisible(false);
    setFixedSize(550, 270);
  }
  host_.SetUsbCheckTimer(true);
}

// ---------------------------------------------------------------------------
// Handlers

void TUsbSearch::FormActivate() {
  FlagFileChecked = false;
  SisterReported = false;
  ShownPort = 0;
  MissCount = 0;
  FirstScanDone = false;
  FindUnitComPort();  // the form is showing: this only words it anew
  PrepareDriverFolders();
  CheckUsbDrivers(1);
}

void TUsbSearch::NoUsbRadioGroupClick() {
  SearchDone = false;
  NeverShow = false;
  UpdateSearchForm();
}

void TUsbSearch::UsbSearchExitClick() {
  if (NeverShowCheckBox->Checked()) {
    NeverShow = true;
    WriteFlagFile(1);
  }
  Close();
}

void TUsbSearch::ShowDetailsButtonClick() {
  if (USBDetails) USBDetails->ShowModal();
}

void TUsbSearch::UsbYesButtonClick() { UpdateUsbDevices(0); }

void TUsbSearch::UpdateDriversButtonClick() { CheckUsbDrivers(2); }

// ---------------------------------------------------------------------------
// The flag file

std::string TUsbSearch::FlagFilePath() {
  const std::string folder = host_.ProgramFolder();
  if (folder.empty()) return kFlagFileName;
  return folder.back() == '/' ? folder + kFlagFileName : folder + "/" + kFlagFileName;
}

void TUsbSearch::ReadFlagFile() {
  const std::string path = FlagFilePath();
  const QFileInfo info(QString::fromLocal8Bit(path.c_str()));
  if (!info.exists()) return;
  std::ifstream in(path, std::ios::binary);
  if (!info.isFile() || !in) {
    // There, but not readable: it is written anew, all zero.
    for (uint8_t& b : UsbInfoRecord) b = 0;
    platform::WriteFileAtomically(path, UsbInfoRecord, sizeof UsbInfoRecord);
    return;
  }
  uint8_t bytes[sizeof UsbInfoRecord] = {};
  in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  std::copy(std::begin(bytes), std::end(bytes), std::begin(UsbInfoRecord));
}

void TUsbSearch::WriteFlagFile(uint8_t flag) {
  UsbInfoRecord[0] = flag;
  platform::WriteFileAtomically(FlagFilePath(), UsbInfoRecord, sizeof UsbInfoRecord);
}
