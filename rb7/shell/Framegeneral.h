// The General view (the main window's GeneralView) as the main window and
// the database use it: refilled at every switch to it, the mail account
// taken from the general record after a load, and the carrier code of a
// carrier preset. Its pages are still to come; until then it shows its
// heading and gives the standard carrier codes.
#pragma once
#include "platform/vcl/Vcl.h"

namespace rb7 {

class TFrameGeneral : public vcl::TFrame {
 public:
  explicit TFrameGeneral(QWidget* parent);

  // Refills the view from the database.
  void ShowView();
  // Takes the mail account of the general record into the view.
  void LoadEmailAccount();
  // The carrier code character of a carrier preset.
  char WirelessCarrierCode(int preset);
};

}  // namespace rb7
