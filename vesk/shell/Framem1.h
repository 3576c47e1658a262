// The M1 main module page (slot 0): the five system alarms it enables and
// the site name of the general settings.
#pragma once
#include "vesk/shell/ModuleFrame.h"

class TFrameM1 : public TModuleFrame {
 public:
  explicit TFrameM1(QWidget* parent);

  void VocabCheckBoxClick(vcl::TObject* Sender);
  void DbaseCheckBoxClick(vcl::TObject* Sender);
  void UserVoiceCheckBoxClick(vcl::TObject* Sender);
  void ClockCheckBoxClick(vcl::TObject* Sender);
  void ExpanderCheckBoxClick(vcl::TObject* Sender);
  void site_tagEnter(vcl::TObject* Sender);
  void site_tagChange(vcl::TObject* Sender);
  // A context-menu request on the settings tab, the alarm box or its first
  // label: the pointer shows the arrow.
  void ContextPopup(vcl::TObject* Sender);

  vcl::TTabSheet* ModuleSettingsSheet;
  vcl::TTabSheet* SiteInformationSheet;
  vcl::TGroupBox* SystemAlarmsGroupBox;
  vcl::TLabel* SystemAlarmsLabel;
  vcl::TCheckBox* VocabCheckBox;
  vcl::TCheckBox* DbaseCheckBox;
  vcl::TCheckBox* UserVoiceCheckBox;
  vcl::TCheckBox* ClockCheckBox;
  vcl::TCheckBox* ExpanderCheckBox;
  vcl::TLabel* SiteNameLabel;
  vcl::TEdit* site_tag;

 protected:
  void ShowModule() override;

 private:
  // A click sets or clears the alarm's enable bit and encodes the record.
  void EnableClicked(vcl::TCheckBox* box, int bit);
};
