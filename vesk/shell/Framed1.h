// The D1 digital input module page: its one module alarm, and the digital
// inputs a newly placed D1 gives its block.
#pragma once
#include "vesk/shell/ModuleFrame.h"

class TFrameD1 : public TModuleFrame {
 public:
  explicit TFrameD1(QWidget* parent);

  void SetNewModuleDefaults(int slot, int block, int protocol) override;

  void DriverOpenCheckBoxMajorClick(vcl::TObject* Sender);
  void DriverOpenCheckBoxMinorClick(vcl::TObject* Sender);

  vcl::TTabSheet* ModuleSettingsSheet;
  vcl::TGroupBox* ModuleAlarmsGroupBox;
  vcl::TCheckBox* DriverOpenCheckBoxMajor;
  vcl::TCheckBox* DriverOpenCheckBoxMinor;

 protected:
  void ShowModule() override;

 private:
  AlarmPair driverOpen_;
};
