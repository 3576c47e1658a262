#include "vesk/shell/Framed1.h"

#include "vesk/database/PointTypes.h"
#include "vesk/database/TableAccess.h"

TFrameD1::TFrameD1(QWidget* parent) : TModuleFrame(parent, "FrameD1", 82) {
  ModuleSettingsSheet = AddTab("D1ModuleSettingsSheet", "Module Settings");
  ModuleAlarmsGroupBox = AddAlarmBox(ModuleSettingsSheet, "D1ModuleAlarmsGroupBox");
  driverOpen_ = AddAlarmRow(ModuleAlarmsGroupBox, "DriverOpenCheckBox",
                            {"1.  Input is open with Input Level", "     set to [GND/+V]"}, 1);
  DriverOpenCheckBoxMajor = driverOpen_.Major;
  DriverOpenCheckBoxMinor = driverOpen_.Minor;
  DriverOpenCheckBoxMajor->OnClick = vcl::Bind(this, &TFrameD1::DriverOpenCheckBoxMajorClick);
  DriverOpenCheckBoxMinor->OnClick = vcl::Bind(this, &TFrameD1::DriverOpenCheckBoxMinorClick);
}

void TFrameD1::ShowModule() { ShowAlarmPair(driverOpen_); }

void TFrameD1::DriverOpenCheckBoxMajorClick(vcl::TObject*) { MajorClicked(driverOpen_); }
void TFrameD1::DriverOpenCheckBoxMinorClick(vcl::TObject*) { MinorClicked(driverOpen_); }

void TFrameD1::SetNewModuleDefaults(int slot, int block, int protocol) {
  SetNewBlockDefaults(slot, block, protocol, BlockKinds::Bit);
  for (int k = 0; k < 16; ++k) {
    const int point = 16 * slot + k;
    table::Point(point).SetType(PointTypes::DigitalInput, point, 0x10);
  }
}
