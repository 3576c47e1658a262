#include "platform/vcl/ExtCtrls.h"

#include <QPainter>

namespace vcl {

TImage::TImage(QWidget* parent, const std::string& name, int width, int height)
    : QWidget(parent), TControl(this, name), picture_(width, height, QImage::Format_ARGB32_Premultiplied) {
  picture_.fill(Qt::transparent);
  setFixedSize(width, height);
}

void TImage::Draw(const std::function<void(TCanvas&)>& paint) {
  {
    QPainter painter(&picture_);
    TCanvas canvas(&painter);
    paint(canvas);
  }
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, picture_);
}

int TImageList::Add(const QImage& image) {
  images_.push_back(image.size() == QSize(width_, height_)
                        ? image
                        : image.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  return Count() - 1;
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index) const {
  if (index < 0 || index >= Count() || !canvas.Painter()) return;
  canvas.Painter()->drawImage(x, y, images_[size_t(index)]);
}

TShape::TShape(QWidget* parent, const std::string& name) : QWidget(parent), TControl(this, name) {
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void TShape::SetPenColor(TColor color) {
  pen_.Color = color;
  update();
}

void TShape::SetShape(TShapeType shape) {
  shape_ = shape;
  update();
}

void TShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, shape_ == stRoundRect);
  const int w = pen_.Width;
  p.setPen(QPen(ColorToQColor(pen_.Color), w));
  if (brush_.Color == clNone) p.setBrush(Qt::NoBrush);
  else p.setBrush(ColorToQColor(brush_.Color));
  const QRectF r = QRectF(rect()).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0);
  if (shape_ == stRoundRect) p.drawRoundedRect(r, 6, 6);
  else p.drawRect(r);
}

}  // namespace vcl
