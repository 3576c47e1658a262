#include "rb7/shell/Connectframe.h"

#include <QVBoxLayout>

#include "rb7/shell/Main.h"
#include "rb7/unitcomm/Pgm.h"

namespace rb7 {

TFrameConnect::TFrameConnect(QWidget* parent) : TFrame(parent, "ConnectView") {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new vcl::TLabel(this, "ProgramHeading", "Program"));
  PortSelectBox = new vcl::TComboBox(this, "PortSelectBox");
  for (int n = 1; n <= 20; ++n) PortSelectBox->Items().Add("COM " + std::to_string(n));
  layout->addWidget(PortSelectBox);
  ModemEdit = new vcl::TEdit(this, "ModemEdit");
  ModemEdit->Hide();
  ConnectPageControl = new vcl::TPageControl(this, "ConnectPageControl");
  ProgramTabSheet = new vcl::TTabSheet(ConnectPageControl, "ProgramTabSheet", "Database / Voices");
  CellphoneTabSheet = new vcl::TTabSheet(ConnectPageControl, "CellphoneTabSheet", "Cellphone");
  ViewTabSheet = new vcl::TTabSheet(ConnectPageControl, "ViewTabSheet", "Alarm Monitoring");
  ConnectPageControl->SetActivePage(ProgramTabSheet);
  layout->addWidget(ConnectPageControl, 1);
  BadBlkPanel = new vcl::TPanel(ProgramTabSheet, "BadBlkPanel");
  BadBlkPanel->Hide();
  // The engine reads whether the view is the one the main window shows.
  ProgramView::Visible.Bind([this] { return !isHidden(); }, [this](const bool& on) { setVisible(on); });
}

void TFrameConnect::InitializeView() {}

void TFrameConnect::DeviceInfoButtonClick(vcl::TObject*) {}

void TFrameConnect::WirelessConfigBtnClick(vcl::TObject*) {}

void TFrameConnect::SelectMonitorInputRow(int) {}

void TFrameConnect::ConnectionStateChanged(int) {}

void TFrameConnect::ConnectionStateCallback(void* view, int state) {
  if (view) static_cast<TFrameConnect*>(view)->ConnectionStateChanged(state);
}

void TFrameConnect::DisableUnitOperations() {
  PortSelectBox->SetEnabled(false);
  if (MainWindow) MainWindow->EnableViewSwitching(false);
}

void TFrameConnect::EnableUnitOperations() {
  PortSelectBox->SetEnabled(true);
  if (MainWindow) MainWindow->EnableViewSwitching(true);
  if (PgmForm) PgmForm->AbortRequest = 1;
}

}  // namespace rb7
