#include "vesk/shell/ModuleFrame.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "vesk/database/EditorState.h"
#include "vesk/database/TableAccess.h"

TModuleFrame::TModuleFrame(QWidget* parent, const std::string& name, int helpContext) : TFrame(parent, name) {
  SetHelpContext(helpContext);
  SetColor(vcl::clBtnFace);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PageControl = new vcl::TPageControl(this, name + "PageControl");
  PageControl->SetHelpContext(helpContext);
  layout->addWidget(PageControl);
  setVisible(false);
}

void TModuleFrame::LoadModule(int slot) {
  Show();
  Slot = slot;
  ShowModule();
}

void TModuleFrame::HideModule() { Hide(); }

void TModuleFrame::SelectFirstTab() {
  if (PageControl->PageCount() > 0) PageControl->SetActivePageIndex(0);
}

ExpandDbaseObject& TModuleFrame::Module() const { return table::Module(Slot); }

vcl::TTabSheet* TModuleFrame::AddTab(const std::string& name, const std::string& caption) {
  auto* sheet = new vcl::TTabSheet(PageControl, name, caption);
  sheet->SetHelpContext(HelpContext());
  auto* layout = new QVBoxLayout(sheet);
  layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  return sheet;
}

vcl::TGroupBox* TModuleFrame::AddAlarmBox(QWidget* tab, const std::string& name) {
  auto* box = new vcl::TGroupBox(tab, name, "Module Alarms");
  box->SetHelpContext(HelpContext());
  auto* grid = new QGridLayout(box);
  grid->setHorizontalSpacing(16);
  grid->addWidget(new vcl::TLabel(box, name + "MajorLabel", "Major"), 0, 1, Qt::AlignHCenter);
  grid->addWidget(new vcl::TLabel(box, name + "MinorLabel", "Minor"), 0, 2, Qt::AlignHCenter);
  grid->setColumnStretch(3, 1);
  if (tab->layout()) tab->layout()->addWidget(box);
  alarmRows_ = 1;
  return box;
}

TModuleFrame::AlarmPair TModuleFrame::AddAlarmRow(vcl::TGroupBox* box, const std::string& prefix,
                                                  const std::vector<std::string>& caption, int bit) {
  auto* grid = static_cast<QGridLayout*>(box->layout());
  AlarmPair pair;
  pair.Bit = bit;
  pair.Major = new vcl::TCheckBox(box, prefix + "Major");
  pair.Minor = new vcl::TCheckBox(box, prefix + "Minor");
  pair.Major->SetHelpContext(HelpContext());
  pair.Minor->SetHelpContext(HelpContext());
  const int row = alarmRows_;
  for (size_t i = 0; i < caption.size(); ++i) {
    auto* label = new vcl::TLabel(box, prefix + "Label" + (i ? std::to_string(i + 1) : std::string()), caption[i]);
    // The first line names both boxes for keyboard and screen-reader users.
    if (i == 0) label->SetFocusControl(pair.Major);
    grid->addWidget(label, row + int(i), 0);
  }
  grid->addWidget(pair.Major, row, 1, Qt::AlignHCenter);
  grid->addWidget(pair.Minor, row, 2, Qt::AlignHCenter);
  alarmRows_ += int(caption.empty() ? 1 : caption.size());
  return pair;
}

void TModuleFrame::MajorClicked(const AlarmPair& pair) {
  ExpandDbaseObject& module = Module();
  if (pair.Major->Checked()) {
    pair.Minor->SetChecked(false);
    module.MajorBits |= pair.Bit;
    module.MinorBits &= ~pair.Bit;
  } else {
    module.MajorBits &= ~pair.Bit;
  }
  module.Encode(&MainForm->Changed);
}

void TModuleFrame::MinorClicked(const AlarmPair& pair) {
  ExpandDbaseObject& module = Module();
  if (pair.Minor->Checked()) {
    pair.Major->SetChecked(false);
    module.MinorBits |= pair.Bit;
    module.MajorBits &= ~pair.Bit;
  } else {
    module.MinorBits &= ~pair.Bit;
  }
  module.Encode(&MainForm->Changed);
}

void TModuleFrame::ShowAlarmPair(const AlarmPair& pair) {
  ExpandDbaseObject& module = Module();
  bool major = (module.MajorBits & pair.Bit) != 0;
  bool minor = (module.MinorBits & pair.Bit) != 0;
  // The pages never write a bit into both masks; a record read with one
  // keeps the alarm as major, whatever the boxes showed before.
  if (major && minor) {
    module.MinorBits &= ~pair.Bit;
    module.Encode(&MainForm->Changed);
    minor = false;
  }
  // The boxes store on every change, which here rewrites the stored values.
  pair.Major->SetChecked(major);
  pair.Minor->SetChecked(minor);
}

void TModuleFrame::SetNewBlockDefaults(int slot, int block, int protocol, int kind, int poll1, int poll2) {
  // A PLC module that polls as a master (codes with bit value 8) does not
  // reach the local points of the other modules.
  StoreNewBlock(slot, block, (protocol & 0x08) ? 255 : protocol, kind, poll1, poll2);
}

void TModuleFrame::StoreNewBlock(int slot, int block, int protocol, int kind, int poll1, int poll2) {
  AlmBlockDbaseObject& b = table::Block(slot);
  b.SetDefaults(block, slot, kind, protocol);
  b.UnitId = table::Block(0).UnitId;
  b.PollByte1 = poll1;
  b.PollByte2 = poll2;
  b.Encode(&MainForm->Changed);
}
