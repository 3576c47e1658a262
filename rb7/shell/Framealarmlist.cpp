#include "rb7/shell/Framealarmlist.h"

#include <QVBoxLayout>

namespace rb7 {

TFrameAlarmList::TFrameAlarmList(QWidget* parent) : TFrame(parent, "AlarmListView") {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new vcl::TLabel(this, "InputsHeading", "Inputs"));
  AlarmGrid = new vcl::TStringGrid(this, "AlarmGrid");
  layout->addWidget(AlarmGrid, 1);
  tag = new vcl::TEdit(this, "tag");
  tag->Hide();
}

void TFrameAlarmList::ShowView() {}

void TFrameAlarmList::FillRow(int) {}

void TFrameAlarmList::AlarmGridClick(vcl::TObject*) {}

void TFrameAlarmList::tagOnChange(vcl::TObject*) {}

}  // namespace rb7
