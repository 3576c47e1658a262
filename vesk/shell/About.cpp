#include "vesk/shell/About.h"

#include <QPainter>
#include <QVBoxLayout>

#include "platform/vcl/Jpeg.h"
#include "vesk/shell/Placement.h"

namespace {

// A small round emblem drawn in the corner of the picture.
QPixmap Emblem() {
  QPixmap pm(40, 40);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(255, 255, 255, 200));
  p.setPen(QPen(QColor(13, 42, 69), 2));
  p.drawEllipse(2, 2, 36, 36);
  p.setPen(QPen(QColor(13, 42, 69), 3));
  p.drawLine(10, 20, 16, 20);
  p.drawLine(16, 20, 20, 11);
  p.drawLine(20, 11, 24, 29);
  p.drawLine(24, 29, 28, 20);
  p.drawLine(28, 20, 31, 20);
  return pm;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* owner) : TForm(owner, "AboutBox") {
  setWindowFlag(Qt::FramelessWindowHint, true);
  setFixedSize(535, 223);
  picture_ = vcl::DecodeJpeg(AboutPicture, AboutPictureSize);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 84, 16, 12);
  VersionLabel = new vcl::TLabel(this, "VersionLabel", "M7340 Version 4.3.2");
  ProductLabel = new vcl::TLabel(this, "ProductLabel", "Configuration utility for the Vantrel VESK alarm reporting system");
  for (vcl::TLabel* l : {VersionLabel, ProductLabel}) {
    l->Font().SetColor(vcl::clWhite);
    l->setAttribute(Qt::WA_TranslucentBackground);
  }
  VersionLabel->Font().SetStyle(vcl::fsBold);
  layout->addWidget(VersionLabel);
  layout->addWidget(ProductLabel);
  layout->addStretch(1);
  auto* bottom = new QHBoxLayout;
  LogoImage = new vcl::TLabel(this, "LogoImage");
  LogoImage->setPixmap(Emblem());
  LogoImage->OnDblClick = [](vcl::TObject*) {};  // a double click does nothing
  bottom->addWidget(LogoImage);
  bottom->addStretch(1);
  OKButton = new vcl::TButton(this, "OKButton", "OK");
  OKButton->SetModalResult(vcl::mrOk);
  OKButton->SetDefault(true);
  OKButton->SetCancel(true);
  bottom->addWidget(OKButton);
  layout->addLayout(bottom);
}

void TAboutBox::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  if (!picture_.isNull()) p.drawImage(rect(), picture_);
  else p.fillRect(rect(), QColor(13, 42, 69));
  TForm::paintEvent(e);
}

