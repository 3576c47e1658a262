#include "common/usb/Usbinfo.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "common/usb/SystemDescription.h"
#include "platform/core/CodePage.h"
#include "common/usb/Usb.h"
#include "platform/vcl/Printing.h"

vcl::LazyForm<TUSBDetails> USBDetails;

namespace {

constexpr int kScreenHeight = 500;
// The margin around the tab control and the buttons, and the text's inside
// the tab control.
constexpr int kMargin = 16, kTextMargin = 8;
constexpr int kButtonWidth = 112;
constexpr int kPrintWidth = 750, kPrintHeight = 1050;
constexpr int kHiddenLabelTop = 64;
// Tops of UsbInfoLabel2 to UsbInfoLabel11 on the printed page.
constexpr int kPrintTops[10] = {74, 96, 226, 248, 478, 506, 734, 756, 840, 862};
constexpr const char* kHeadings[5] = {
    "Background", "Driver Options:", "Database Editor Differences:", "Recommendation:", "Driver Location:"};
constexpr const char* kTabs[5] = {"Background", "Driver Options", "Editor Differences", "Recommendation",
                                  "Driver Installation"};
constexpr const char* kShipDate = "March 31, 2011";

}  // namespace

TUSBDetails::TUSBDetails(QWidget* owner, const UsbProduct& product, UsbHost& host)
    : UsbInformationForm(owner, "USBDetails", [this] { FormActivate(); }), product_(product), host_(host) {
  UsbInfoLabel1 = new vcl::TLabel(this, "UsbInfoLabel1");
  UsbInfoLabel1->Font().SetStyle(vcl::fsBold);
  UsbInfoLabel1->move(16, 16);
  UsbInfoTabControl = new vcl::TTabControl(this, "UsbInfoTabControl");
  for (const char* tab : kTabs) UsbInfoTabControl->Tabs().Add(tab);
  UsbTabLabel = new vcl::TLabel(UsbInfoTabControl->Client(), "UsbTabLabel");
  UsbTabLabel->move(kTextMargin, kTextMargin);
  for (int i = 0; i < 10; ++i) {
    auto* label = new vcl::TLabel(this, "UsbInfoLabel" + std::to_string(i + 2));
    if (i % 2 == 0) {
      label->Font().SetStyle(vcl::fsBold);
      SetLabelText(label, kHeadings[i / 2]);
    }
    SectionLabels[size_t(i)] = label;
  }
  UsbInfoPrintButton = new vcl::TButton(this, "UsbInfoPrintButton", "Print This");
  UsbInfoExitButton = new vcl::TButton(this, "UsbInfoExitButton", "Exit");
  for (vcl::TButton* b : {UsbInfoPrintButton, UsbInfoExitButton}) b->resize(kButtonWidth, b->sizeHint().height());
  UsbInfoPrintButton->move(kMargin, 450);
  PrinterSetupDialog1.title = "Print Setup";
  PrinterSetupDialog1.printToFile = true;
  ScreenLayout();
  // The width follows the texts: they are built before the dialog is
  // placed, so it opens centred at the width it keeps.
  OnShow = [this, shown = OnShow](vcl::TObject* sender) {
    shown(sender);
    BuildTexts();
    ScreenLayout();
  };

  UsbInfoTabControl->OnChange = [this](vcl::TObject*) { UsbInfoTabControlChange(); };
  UsbInfoPrintButton->OnClick = [this](vcl::TObject*) { UsbInfoPrintButtonClick(); };
  UsbInfoExitButton->OnClick = [this](vcl::TObject*) { UsbInfoExitButtonClick(); };
  USBDetails = this;
}

TUSBDetails::~TUSBDetails() {
  if (USBDetails == this) USBDetails = nullptr;
}

int TUSBDetails::ScreenWidth() const {
  // As wide as the widest of the five texts, so no tab changes the width,
  // and as the tabs' captions.
  const QFontMetrics metrics(UsbTabLabel->font());
  int text = 0;
  for (const std::string& t : TabTexts)
    text = std::max(text, metrics.boundingRect(QRect(), 0, platform::FromCp1252(t)).width());
  const int inside = std::max(text + 2 * kTextMargin, UsbInfoTabControl->Bar()->minimumSizeHint().width());
  return std::max(inside, 2 * kButtonWidth + kMargin) + 2 * kMargin;
}

void TUSBDetails::ScreenLayout() {
  for (vcl::TLabel* label : SectionLabels) {
    label->move(kMargin, kHiddenLabelTop);
    label->SetVisible(false);
  }
  const int width = ScreenWidth();
  UsbInfoTabControl->setGeometry(kMargin, 44, width - 2 * kMargin, 390);
  UsbInfoExitButton->move(width - kMargin - kButtonWidth, 450);
  setFixedSize(width, kScreenHeight);
  for (vcl::TControl* c :
       std::initializer_list<vcl::TControl*>{UsbInfoTabControl, UsbInfoPrintButton, UsbInfoExitButton, UsbTabLabel})
    c->SetVisible(true);
}

void TUSBDetails::PrintLayout() {
  for (vcl::TControl* c :
       std::initializer_list<vcl::TControl*>{UsbInfoPrintButton, UsbInfoExitButton, UsbInfoTabControl, UsbTabLabel})
    c->SetVisible(false);
  setFixedSize(kPrintWidth, kPrintHeight);
  for (int i = 0; i < 10; ++i) {
    SectionLabels[size_t(i)]->move(16, kPrintTops[i]);
    SectionLabels[size_t(i)]->SetVisible(true);
  }
  repaint();
}

void TUSBDetails::BuildTexts() {
  const std::string word = product_.unit.name;
  TabTexts[0] =
      std::string(
          "The PC industry is moving toward 64 bit operating systems which require a digitally signed USB "
          "driver.\n") +
      "A signed driver is available for the Vantrel " + word +
      " however there is a compatibility issue regarding the\n" +
      "configuration of the USB device in the product.  All units shipped after " + kShipDate + " have the USB\n" +
      "device configured to work with the signed driver.  Units shipped prior to this date will not work with the\n" +
      "signed driver unless the USB device is reconfigured.  It cannot be reconfigured with a 64 bit machine.\n" +
      "When the USB device is configured for use with the signed driver older versions of the database editor will\n" +
      "be unable to communicate with the product using the USB port.";
  TabTexts[1] =
      std::string("  There are two USB drivers available:\n\n") + "   Updated.\n" +
      "      - The only driver that can be installed on both 64 bit and 32 bit operating systems.\n" +
      "      - Will only work when the USB device in the product is set with the new configuration.\n" +
      "      - All Windows versions 2000 or later will be able to recognize the USB port in the product.\n\n" +
      "   Old.\n" + "      - This driver can be installed only in a 32 bit operating system.\n" +
      "      - Will only work when the USB device in the product is set with the old configuration.\n" +
      "      - All 32 bit Windows versions 2000 or later will be able to recognize the USB port in the product.\n\n" +
      "   The Legacy driver that was included in releases prior to " + kShipDate + " is obsolete.";
  TabTexts[2] =
      "  " + word + "  database editor versions " + product_.editorVersion + " and above\n" +
      "   - Can be installed on either 32 bit or 64 bit operating systems.\n" +
      "   - Will recognize USB devices with either old or new configurations.\n" +
      "   - All Windows versions 2000 or later will be able to recognize the USB port in the " + word + ".\n" +
      "   - Has a utility to reconfigure the USB port to the new configuration.\n\n" + "  Previous versions\n" +
      "   - Can be installed on either 32 bit or 64 bit operating system but the USB driver installation will fail "
      "on\n" +
      "     a 64 bit system.\n" +
      "   - The USB port is not recognized by Vista and Windows 7 but can be accessed by selecting the correct\n" +
      "     COM port.\n" + "   - Will only recognize USB devices with the old configuration.\n" +
      "   - Does not have a utility to reconfigure the USB port to the new configuration.\n";
  TabTexts[3] =
      std::string(
          "  The recommended migration path is to use signed driver that supports 64 bit systems and reconfigure "
          "the\n") +
      "  USB device in all field units.\n" +
      "  The concern here is that a user will go to a site years from now, when 32 bit systems are no longer in "
      "use\n" +
      "  and be unable to communicate with the product using a 64 bit machine.";

  const bool is64 = (host_.SystemVersionWord() & kVersion64Bit) != 0;
  const bool windows2000 = UsbSearch && UsbSearch->IsWindows2000;
  std::string install =
      "  All installers are located in the common path:\n\n     "
      "C:\\Program Files\\Tolvane Engineering Ltd\\" +
      product_.unit.ModelAndName() + "\\USB_Install\\" + "\n\n";
  if (is64 || !windows2000) {
    install +=
        "  To install the updated (signed) driver for Windows XP, 2003, Vista and 7 select folder \"VCP\"\n"
        "      (Compatable with any " +
        word + " that has had the USB device upgraded)\n\n";
    install += is64 ? "  Execute \"CP210xVCPInstaller_x64.exe\" to perform the installation.\n\n"
                    : "  Execute \"CP210xVCPInstaller_x86.exe\" to perform the installation.\n\n";
    if (!is64)
      install +=
          "  To install the older (unsigned) driver for  Windows XP, 2003, Vista and 7 select folder "
          "\"Old_XP_2k3_Vista_7\"\n"
          "      (Compatable with any " +
          word + " that has not had the USB device upgraded)\n\n" +
          "  Execute \"DriverInstaller.exe\" to perform the installation.";
  } else {
    install +=
        "  To install the updated driver for Windows 2000 select folder \"Updated_2K\"\n"
        "      (Compatable with any " +
        word + " that has had the USB device upgraded)\n" +
        "  To install the older driver for Windows 2000 select folder \"Old_2K\"\n" + "      (Compatable with any " +
        word + " that has not had the USB device upgraded)";
  }
  TabTexts[4] = install;
}

void TUSBDetails::FormActivate() {
  SetLabelText(UsbInfoLabel1,
               "Important Information if you are using the " + std::string(product_.unit.name) + " USB port");
  BuildTexts();
  ScreenLayout();
  for (int i = 0; i < 5; ++i) SetLabelText(SectionLabels[size_t(2 * i + 1)], TabTexts[size_t(i)]);
  UsbInfoTabControl->SetTabIndex(0);
  SetLabelText(UsbTabLabel, TabTexts[0]);
}

void TUSBDetails::UsbInfoTabControlChange() {
  const int index = UsbInfoTabControl->TabIndex();
  if (index < 0 || index > 4) return;
  SetLabelText(UsbTabLabel, TabTexts[size_t(index)]);
}

void TUSBDetails::PrintTo(QPrinter& printer) {
  printer.setDocName("USB Information");
  printer.setFullPage(true);
  const QImage image = grab().toImage().convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
  QPainter painter;
  if (!painter.begin(&printer)) return;  // the printer's own errors are its own
  const QRect page = printer.pageLayout().fullRectPixels(printer.resolution());
  painter.drawImage(QRect(QPoint(200, 200), QPoint(page.width() - 200, page.height() - 800)), image);
  painter.end();
}

void TUSBDetails::UsbInfoPrintButtonClick() {
  if (std::optional<platform::PrintSetup> setup = platform::Prompts().PrintDialog(PrinterSetupDialog1)) {
    PrintLayout();
    QPrinter printer(QPrinter::HighResolution);
    vcl::ApplyPrintSetup(printer, *setup);
    PrintTo(printer);
  }
  ScreenLayout();
}

void TUSBDetails::UsbInfoExitButtonClick() { Close(); }
