// The Reports view (the main window's ReportsView) as the main window uses
// it: refreshed at every switch to it, and its page control's change, which
// the main window forwards. Its report pages are still to come; until then
// it shows its heading and an empty page control.
#pragma once
#include "platform/vcl/Vcl.h"

namespace rb7 {

class TFrameReportsView : public vcl::TFrame {
 public:
  explicit TFrameReportsView(QWidget* parent);

  // Refills the view from the database.
  void Refresh();
  void ReportPageControlChange(vcl::TObject* Sender);

  vcl::TPageControl* ReportPageControl;
};

}  // namespace rb7
