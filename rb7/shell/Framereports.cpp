#include "rb7/shell/Framereports.h"

#include <QVBoxLayout>

namespace rb7 {

TFrameReportsView::TFrameReportsView(QWidget* parent) : TFrame(parent, "ReportsView") {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new vcl::TLabel(this, "ReportsHeading", "Reports"));
  ReportPageControl = new vcl::TPageControl(this, "ReportPageControl");
  layout->addWidget(ReportPageControl, 1);
}

void TFrameReportsView::Refresh() {}

void TFrameReportsView::ReportPageControlChange(vcl::TObject*) {}

}  // namespace rb7
