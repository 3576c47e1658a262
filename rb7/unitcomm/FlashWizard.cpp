// The firmware dialog's wizard: one instruction at a time, with the one
// button that moves on beside it. Its step runs on every tick after the
// machine; a step that only waits leaves the step number as it is, and the
// user's button moves it on.
#include "rb7/unitcomm/FlashEngine.h"

#include "common/serial/SerialEvent.h"

namespace rb7 {

namespace {

constexpr const char* kStillNotResponding = "The USB port is still not responding. \n";
constexpr const char* kReplug =
    "To restore connectivity the USB cable needs to be unplugged then plugged back in.\nTry again after this has "
    "been done.";

bool UsbNotResponding() { return UsbOpenFailed.load(std::memory_order_acquire) != 0; }

}  // namespace

void FlashEngine::StepWizard() {
  switch (WizardStep) {
    case 1:
      // Start over: whatever the machine was doing is abandoned.
      ShowStatus("", "");
      FirmwareTransferActive = 0;
      InfoRead = 0;
      FileAccepted = 0;
      UpgradeSucceeded = 0;
      UpgradeRunning = 0;
      UpgradeNextButton.Visible = true;
      ConnectHW.Visible = false;
      WriteFirmware.Visible = false;
      OpenFirmware.Visible = false;
      ModuleInfoGroup.Visible = false;
      FileGroup.Visible = false;
      ConnectHW.Enabled = true;
      SerialGroup.Enabled = true;
      WriteFirmware.Enabled = true;
      comport.Enabled = true;
      SerialGroup.Visible = false;
      WindowCaption = "";
      FormHeight = kShortHeight;
      Status.Top = 130;
      for (FlashButton* b : {&HelpBtn, &CancelBtn, &UpgradeStartOverButton, &ResetRb7}) b->Top = 230;
      Status.Visible = true;
      UpgradeInstructions.Caption = "The Rb7 should be running now.";
      pgmstatus.Caption = "Waiting for confirmation that the Rb7 is powered up.";
      WizardStep = 50;
      break;
    case 51:
      UpgradeInstructions.Caption = "Plug in the program cable.";
      pgmstatus.Caption = "Waiting for confirmation that the program cable is plugged in.";
      WizardStep = 30;
      break;
    case 31:
      UpgradeInstructions.Caption = "Select the COM port.";
      pgmstatus.Caption = "Waiting for COM port selection.";
      SerialGroup.Visible = true;
      WizardStep = 40;
      break;
    case 40:
      if (!UsbNotResponding()) {
        WizardStep = 32;
        break;
      }
      UpgradeNextButton.Enabled = false;
      WizardStep = 41;
      Warn(std::string("The USB port is not responding. \n") + kReplug);
      UpgradeNextButton.Enabled = true;
      if (!UsbNotResponding()) WizardStep = 32;
      break;
    case 42:
    case 44:
      // The bridge answers again: on to the port.
      if (!UsbNotResponding()) {
        WizardStep = 32;
        break;
      }
      if (WizardStep == 42) {
        WizardStep = 43;
        Warn(std::string(kStillNotResponding) + kReplug);
        UpgradeNextButton.Enabled = true;
        if (!UsbNotResponding()) WizardStep = 32;
      } else {
        WizardStep = 45;
        Warn(std::string(kStillNotResponding) + "Please do the following: \n1. Unplug the USB cable. \n"
                                                "2. Apply power to the Rb7. \n3. Plug the USB cable in. \n"
                                                "4. Start the upgrade procedure from the beginning.");
        if (!UsbNotResponding()) {
          UpgradeNextButton.Enabled = true;
          WizardStep = 32;
        } else {
          WizardStep = 1;
        }
      }
      break;
    case 33:
      UpgradeNextButton.Visible = false;
      ConnectHW.Visible = true;
      UpgradeInstructions.Caption = "Start communications.";
      pgmstatus.Caption = "Waiting to start communications with the Rb7.";
      pgmactivity.Caption = "";
      WizardStep = 34;
      break;
    case 35:
      // The unit is initialised twice, then connected and read.
      UpgradeRunning = 1;
      UpgradeState = FlashState::Initialise;
      WizardStep = 36;
      break;
    case 36:
      if (!InfoRead) break;
      pgmstatus.Caption = "Waiting to open an upgrade file.";
      pgmactivity.Caption = "Firmware version in the Rb7 has been read.";
      WizardStep = 10;
      break;
    case 10:
      OpenFirmware.Visible = true;
      ConnectHW.Visible = false;
      FormHeight = kTallHeight;
      for (FlashButton* b : {&HelpBtn, &CancelBtn, &UpgradeStartOverButton, &ResetRb7}) b->Top = 320;
      Status.Top = 230;
      FileGroup.Left = 270;
      FileGroup.Top = 92;
      ModuleInfoGroup.Visible = true;
      UpgradeInstructions.Caption = "Open the upgrade file.";
      WizardStep = 11;
      break;
    case 11:
      if (!FileAccepted) break;
      FileGroup.Visible = true;
      WizardStep = 12;
      break;
    case 12:
      WizardStep = 13;
      break;
    case 13:
      OpenFirmware.Visible = false;
      WriteFirmware.Visible = true;
      pgmstatus.Caption = "Waiting to send the upgrade file to the Rb7.";
      pgmactivity.Caption = "The upgrade file is available.";
      UpgradeInstructions.Caption = "Transfer the upgrade to the Rb7.";
      WizardStep = 14;
      break;
    case 15:
      UpgradeInstructions.Caption = "Transfer is in progress.";
      FirmwareTransferActive = 1;
      WriteFirmware.Enabled = false;
      WriteFirmware.Visible = false;
      ResetRb7.Enabled = false;
      CancelBtn.Enabled = false;
      WizardStep = 16;
      break;
    case 16:
      FirmwareTransferActive = 1;
      if (UpgradeRunning) break;
      FirmwareTransferActive = 0;
      WriteFirmware.Visible = false;
      ResetRb7.Enabled = true;
      CancelBtn.Enabled = true;
      UpgradeInstructions.Caption = UpgradeSucceeded ? "Success!!" : "Failure.";
      WizardStep = 17;
      break;
    case 17:
      FirmwareTransferActive = 0;
      break;
    default:
      break;  // 0, 50, 30, 41, 43, 45, 32, 34, 14: waiting for the user
  }
}

}  // namespace rb7
