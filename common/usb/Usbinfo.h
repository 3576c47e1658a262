// The USB information dialog ("USB Information"): the two USB
// configurations of the unit's bridge, the drivers that go with them and
// where their installers are, on five tabs, and a print of the whole of it
// on one page. Its texts depend only on the product, the system's 64-bit
// flag and the search's Windows 2000 flag; it reads nothing from the unit.
#pragma once
#include <array>
#include <string>

#include "common/usb/UsbForm.h"
#include "common/usb/UsbHost.h"
#include "common/usb/UsbProducts.h"
#include "platform/core/Prompt.h"
#include "platform/vcl/LazyForm.h"
#include "platform/vcl/Vcl.h"

class QPrinter;

class TUSBDetails : public UsbInformationForm {
 public:
  TUSBDetails(QWidget* owner, const UsbProduct& product, UsbHost& host);
  ~TUSBDetails() override;

  // Lays the dialog out, builds the texts and selects the first tab.
  void FormActivate();
  // Shows the text of the selected tab (0-4).
  void UsbInfoTabControlChange();
  // Prints the dialog on one page after the printer set-up.
  void UsbInfoPrintButtonClick();
  void UsbInfoExitButtonClick();
  // The dialog's print layout drawn on a printer (the page the print button
  // produces once the set-up is chosen).
  void PrintTo(QPrinter& printer);

  vcl::TLabel* UsbInfoLabel1;
  vcl::TTabControl* UsbInfoTabControl;
  vcl::TLabel* UsbTabLabel;
  // UsbInfoLabel2 to UsbInfoLabel11: section headings (even numbers) and
  // texts (odd numbers), shown only for printing. Index 0 is UsbInfoLabel2.
  std::array<vcl::TLabel*, 10> SectionLabels{};
  vcl::TButton *UsbInfoPrintButton, *UsbInfoExitButton;
  // The printer set-up (the prompt service's print dialog).
  platform::PrintDialogRequest PrinterSetupDialog1;

  std::array<std::string, 5> TabTexts;

 private:
  void BuildTexts();
  // The dialog's width on the screen.
  int ScreenWidth() const;
  void ScreenLayout();
  void PrintLayout();

  const UsbProduct& product_;
  UsbHost& host_;
};

// The one USB information dialog, created by the main window (when first
// used).
extern vcl::LazyForm<TUSBDetails> USBDetails;
