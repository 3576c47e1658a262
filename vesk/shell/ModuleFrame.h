// What every module page of the hardware area shares: the slot it shows, the
// three operations the main window calls (LoadModule, HideModule,
// SetNewModuleDefaults), its tab control, the major/minor module alarm pairs
// and the block defaults of a module that has just been placed in a slot.
#pragma once
#include <string>
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Vcl.h"

class ExpandDbaseObject;
class QGridLayout;

class TModuleFrame : public vcl::TFrame {
 public:
  // helpContext: the context the main window gives its hardware area while
  // this page is shown.
  TModuleFrame(QWidget* parent, const std::string& name, int helpContext);

  // The module slot the page shows (0-15), set by LoadModule.
  int Slot = 0;

  // Makes the page visible for the slot and fills every control from the
  // slot's module record.
  virtual void LoadModule(int slot);
  virtual void HideModule();
  // The slot has just been given this page's module type: its block and its
  // 16 points get the type's defaults. Pages without local points do nothing.
  virtual void SetNewModuleDefaults(int slot, int block, int protocol) {}

  // Selects the first tab of the page's tab control.
  void SelectFirstTab();

  vcl::TPageControl* PageControl = nullptr;

 protected:
  // The module record of slot Slot.
  ExpandDbaseObject& Module() const;
  // Fills the controls from the record; LoadModule calls it after Slot is set.
  virtual void ShowModule() {}

  // A tab of the page control, with a vertical layout.
  vcl::TTabSheet* AddTab(const std::string& name, const std::string& caption);

  // One module alarm: its "Major" and "Minor" boxes and its bit value.
  struct AlarmPair {
    vcl::TCheckBox* Major = nullptr;
    vcl::TCheckBox* Minor = nullptr;
    int Bit = 0;
  };
  // The "Module Alarms" box with its "Major" and "Minor" column captions on
  // a tab; rows are added with AddAlarmRow.
  vcl::TGroupBox* AddAlarmBox(QWidget* tab, const std::string& name);
  // A row of the alarm box: the caption lines, then the two boxes, named
  // <prefix>Major and <prefix>Minor (the page binds their handlers).
  AlarmPair AddAlarmRow(vcl::TGroupBox* box, const std::string& prefix, const std::vector<std::string>& caption,
                        int bit);

  // The pair rule: checking one box of an alarm unchecks the other and
  // moves the bit to its mask; unchecking clears the bit. The record is
  // encoded with the changed flag afterwards.
  void MajorClicked(const AlarmPair& pair);
  void MinorClicked(const AlarmPair& pair);
  // Sets both boxes of a pair from the record: the major box from its bit,
  // then the minor box from its bit.
  void ShowAlarmPair(const AlarmPair& pair);

  // Steps shared by the pages that own a block of local points: the block of
  // module slot `slot` gets its defaults with block number `block`, owner
  // `slot`, the page's block kind, the protocol (none when the PLC module
  // polls as a master), block 0's unit id and the page's poll bytes, and is
  // encoded with the changed flag.
  static void SetNewBlockDefaults(int slot, int block, int protocol, int kind, int poll1 = 240, int poll2 = 0);
  // The same with the protocol as given (the PLC module's own block).
  static void StoreNewBlock(int slot, int block, int protocol, int kind, int poll1, int poll2);

 private:
  int alarmRows_ = 0;
};
