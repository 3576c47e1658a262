#include "rb7/shell/Frameoutputlist.h"

#include <QVBoxLayout>

namespace rb7 {

TFrameOutputList::TFrameOutputList(QWidget* parent) : TFrame(parent, "RelayListView") {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new vcl::TLabel(this, "OutputsHeading", "Outputs"));
  OutputGrid = new vcl::TStringGrid(this, "OutputGrid");
  layout->addWidget(OutputGrid, 1);
}

void TFrameOutputList::ShowView() {}

}  // namespace rb7
