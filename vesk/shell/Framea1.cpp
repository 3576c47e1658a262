#include "vesk/shell/Framea1.h"

#include "vesk/database/PointTypes.h"
#include "vesk/database/TableAccess.h"

TFrameA1::TFrameA1(QWidget* parent) : TModuleFrame(parent, "FrameA1", 80) {
  ModuleSettingsSheet = AddTab("A1ModuleSettingsSheet", "Module Settings");
  ModuleAlarmsGroupBox = AddAlarmBox(ModuleSettingsSheet, "A1ModuleAlarmsGroupBox");
  currentLoop_ = AddAlarmRow(ModuleAlarmsGroupBox, "CurrentLoopCheckBox", {"1.  Current loop is open"}, 2);
  voltage_ = AddAlarmRow(ModuleAlarmsGroupBox, "VoltageCheckBox", {"2.  Voltage input is overrange"}, 1);
  CurrentLoopCheckBoxMajor = currentLoop_.Major;
  CurrentLoopCheckBoxMinor = currentLoop_.Minor;
  VoltageCheckBoxMajor = voltage_.Major;
  VoltageCheckBoxMinor = voltage_.Minor;
  CurrentLoopCheckBoxMajor->OnClick = vcl::Bind(this, &TFrameA1::CurrentLoopCheckBoxMajorClick);
  CurrentLoopCheckBoxMinor->OnClick = vcl::Bind(this, &TFrameA1::CurrentLoopCheckBoxMinorClick);
  VoltageCheckBoxMajor->OnClick = vcl::Bind(this, &TFrameA1::VoltageCheckBoxMajorClick);
  VoltageCheckBoxMinor->OnClick = vcl::Bind(this, &TFrameA1::VoltageCheckBoxMinorClick);
}

void TFrameA1::ShowModule() {
  ShowAlarmPair(currentLoop_);
  ShowAlarmPair(voltage_);
}

void TFrameA1::CurrentLoopCheckBoxMajorClick(vcl::TObject*) { MajorClicked(currentLoop_); }
void TFrameA1::CurrentLoopCheckBoxMinorClick(vcl::TObject*) { MinorClicked(currentLoop_); }
void TFrameA1::VoltageCheckBoxMajorClick(vcl::TObject*) { MajorClicked(voltage_); }
void TFrameA1::VoltageCheckBoxMinorClick(vcl::TObject*) { MinorClicked(voltage_); }

void TFrameA1::SetNewModuleDefaults(int slot, int block, int protocol) {
  SetNewBlockDefaults(slot, block, protocol, BlockKinds::Analog);
  // Inputs 1-8 are current loops, 9-16 voltage inputs; the high nibble of
  // the input configuration names the module variant.
  for (int k = 0; k < 16; ++k) {
    const int point = 16 * slot + k;
    if (k < 8) table::Point(point).SetType(PointTypes::CurrentLoop, point, 0x60);
    else table::Point(point).SetType(PointTypes::VoltageInput, point, 0x50);
  }
}
