#include "rb7/shell/Verify.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "rb7/database/Host.h"
#include "rb7/unitcomm/Pgm.h"

namespace rb7 {

TVerifyForm* VerifyForm = nullptr;

namespace {

// A 16 x 16 disc, green for a passed test and red for a failed one.
QImage PassFailPicture(QColor colour) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(colour);
  p.setPen(colour.darker());
  p.drawEllipse(1, 1, 14, 14);
  return image;
}

}  // namespace

TVerifyForm::TVerifyForm(QWidget* owner) : TForm(owner, "VerifyForm") {
  SetCaption("   Verify Database and Operation");
  resize(560, 420);
  PassFailImageList.Add(QImage(16, 16, QImage::Format_ARGB32));  // index 0 unused
  PassFailImageList.Add(PassFailPicture(QColor(0, 160, 0)));
  PassFailImageList.Add(PassFailPicture(QColor(200, 0, 0)));

  auto* layout = new QVBoxLayout(this);
  auto* tests = new QHBoxLayout;
  auto pair = [&](const char* imageName, const char* textName, const char* caption, vcl::TLabel*& text) {
    auto* image = new vcl::TImage(this, imageName, 16, 16);
    text = new vcl::TLabel(this, textName, caption);
    tests->addWidget(image);
    tests->addWidget(text);
    tests->addSpacing(16);
    return image;
  };
  ErrorImage = pair("ErrorImage", "ErrorText", "Test for Errors", ErrorText);
  WarningImage = pair("WarningImage", "WarningText", "Test for Warnings", WarningText);
  CellphoneImage = pair("CellphoneImage", "CellphoneText", "Test Cellphone", CellphoneText);
  tests->addStretch(1);
  layout->addLayout(tests);
  VerifyReport = new vcl::TRichEdit(this, "VerifyReport");
  VerifyReport->SetReadOnly(true);
  VerifyReport->setEnabled(false);
  VerifyReport->SetText("There are no errors.");
  layout->addWidget(VerifyReport, 1);
  CloseBtn = new vcl::TButton(this, "CloseBtn", "Close");
  CloseBtn->SetDefault(true);
  CloseBtn->SetCancel(true);
  CloseBtn->OnClick = vcl::Bind(this, &TVerifyForm::CloseBtnClick);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(CloseBtn);
  layout->addLayout(buttons);
  OnShow = vcl::Bind(this, &TVerifyForm::FormShow);
}

TVerifyForm::~TVerifyForm() {
  if (VerifyForm == this) VerifyForm = nullptr;
}

void TVerifyForm::AddSection(const VerifySection& section, vcl::TImage* image) {
  for (const std::string& line : section.Lines) VerifyReport->Lines().Add(line);
  image->Draw([&](vcl::TCanvas& canvas) {
    canvas.FillRect(vcl::TRect{0, 0, 16, 16});
    PassFailImageList.Draw(canvas, 0, 0, section.Found ? 2 : 1);
  });
}

void TVerifyForm::RunChecks() {
  ErrorsFound = WarningsFound = CellphoneProblems = false;
  VerifyReport->Lines().Clear();
  CheckErrors();
  CheckWarnings();
}

void TVerifyForm::CheckErrors() {
  const VerifySection s = rb7::CheckErrors(MainForm().GroupsInUse);
  ErrorsFound = ErrorsFound || s.Found;
  AddSection(s, ErrorImage);
}

void TVerifyForm::CheckWarnings() {
  const VerifySection s = rb7::CheckWarnings(MainForm().GroupsInUse);
  WarningsFound = WarningsFound || s.Found;
  AddSection(s, WarningImage);
}

void TVerifyForm::CheckCellphone() {
  CellphoneState cell;
  if (PgmForm) {
    cell.StatusValid = PgmForm->CellStatusValid != 0;
    cell.Min = PgmForm->CellMin;
    cell.Rssi = PgmForm->CellRssi;
    cell.Roaming = PgmForm->CellRoaming != 0;
  }
  const VerifySection s = rb7::CheckCellphone(cell);
  CellphoneProblems = CellphoneProblems || s.Found;
  AddSection(s, CellphoneImage);
}

void TVerifyForm::FormShow(vcl::TObject*) {
  VerifyReport->Lines().Clear();
  RunChecks();
  CheckCellphone();
}

void TVerifyForm::CloseBtnClick(vcl::TObject*) { SetModalResult(vcl::mrCancel); }

}  // namespace rb7
