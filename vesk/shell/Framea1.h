// The A1 analog input module page: its two module alarms, and the current
// loop and voltage inputs a newly placed A1 gives its block.
#pragma once
#include "vesk/shell/ModuleFrame.h"

class TFrameA1 : public TModuleFrame {
 public:
  explicit TFrameA1(QWidget* parent);

  void SetNewModuleDefaults(int slot, int block, int protocol) override;

  void CurrentLoopCheckBoxMajorClick(vcl::TObject* Sender);
  void CurrentLoopCheckBoxMinorClick(vcl::TObject* Sender);
  void VoltageCheckBoxMajorClick(vcl::TObject* Sender);
  void VoltageCheckBoxMinorClick(vcl::TObject* Sender);

  vcl::TTabSheet* ModuleSettingsSheet;
  vcl::TGroupBox* ModuleAlarmsGroupBox;
  vcl::TCheckBox* CurrentLoopCheckBoxMajor;
  vcl::TCheckBox* CurrentLoopCheckBoxMinor;
  vcl::TCheckBox* VoltageCheckBoxMajor;
  vcl::TCheckBox* VoltageCheckBoxMinor;

 protected:
  void ShowModule() override;

 private:
  AlarmPair currentLoop_, voltage_;
};
