#include "rb7/shell/Framegeneral.h"

#include <QVBoxLayout>

#include "rb7/database/Host.h"

namespace rb7 {

TFrameGeneral::TFrameGeneral(QWidget* parent) : TFrame(parent, "GeneralView") {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new vcl::TLabel(this, "GeneralHeading", "General"));
  layout->addStretch(1);
}

void TFrameGeneral::ShowView() {}

void TFrameGeneral::LoadEmailAccount() {}

char TFrameGeneral::WirelessCarrierCode(int preset) { return StandardCarrierCode(preset); }

}  // namespace rb7
