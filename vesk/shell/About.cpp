#include "vesk/shell/About.h"

#include <QPainter>
#include <QVBoxLayout>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include "vesk/shell/Placement.h"

namespace {

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  std::longjmp(err->jump, 1);
}

void NoJpegMessage(j_common_ptr) {}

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

QImage DecodeJpeg(const uint8_t* data, size_t size) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  err.mgr.output_message = NoJpegMessage;
  // Declared before the jump point so that it keeps its value after a jump.
  QImage image;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    return QImage();
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return QImage();
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image.scanLine(int(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return image;
}

TAboutBox::TAboutBox(QWidget* owner) : TForm(owner, "AboutBox") {
  setWindowFlag(Qt::FramelessWindowHint, true);
  setFixedSize(535, 223);
  picture_ = DecodeJpeg(AboutPicture, AboutPictureSize);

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

void TAboutBox::showEvent(QShowEvent* e) {
  TForm::showEvent(e);
  CentreOnOwner(this);
}
