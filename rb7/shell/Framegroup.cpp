#include "rb7/shell/Framegroup.h"

#include <QVBoxLayout>

namespace rb7 {

TFrameGroup::TFrameGroup(QWidget* parent) : TFrame(parent, "GroupView") {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new vcl::TLabel(this, "CalloutHeading", "Callout"));
  ShiftTabBox = new vcl::TTabControl(this, "ShiftTabBox");
  layout->addWidget(ShiftTabBox, 1);
}

void TFrameGroup::ShowGroups() { ShowDirectory(); }

void TFrameGroup::ShowDirectory() {}

}  // namespace rb7
