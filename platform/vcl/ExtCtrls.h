// Pictures and shapes: TImage (a picture with a canvas to draw on),
// TImageList (pictures of one size, drawn by index) and TShape (a framed
// rectangle, its pen and brush read back as set).
//   TImage::OnClick, TShape::OnClick  the user's click
#pragma once
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

namespace vcl {

class TImage : public QWidget, public TControl {
 public:
  TImage(QWidget* parent, const std::string& name, int width, int height);
  // Draws on the picture with its canvas (brush, pen and font as the
  // canvas starts: window colour, window text).
  void Draw(const std::function<void(TCanvas&)>& paint);
  const QImage& Picture() const { return picture_; }
  TNotifyEvent OnClick;
  bool ClicksOnMouse() const override { return true; }
  void RaiseMouseClick() override { Fire(OnClick, this); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QImage picture_;
};

class TImageList {
 public:
  TImageList(int width, int height) : width_(width), height_(height) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return int(images_.size()); }
  // Adds a picture (scaled to the list's size); returns its index.
  int Add(const QImage& image);
  const QImage& Image(int index) const { return images_.at(size_t(index)); }
  // Draws picture index at x, y; an index outside the list draws nothing.
  void Draw(TCanvas& canvas, int x, int y, int index) const;

 private:
  int width_, height_;
  std::vector<QImage> images_;
};

enum TShapeType { stRectangle, stRoundRect };

class TShape : public QWidget, public TControl {
 public:
  TShape(QWidget* parent, const std::string& name);
  TPen& Pen() { return pen_; }
  const TPen& Pen() const { return pen_; }
  TBrush& Brush() { return brush_; }
  const TBrush& Brush() const { return brush_; }
  // Changes of pen or brush show at the next paint; these repaint at once.
  void SetPenColor(TColor color);
  void SetShape(TShapeType shape);
  TNotifyEvent OnClick;
  bool ClicksOnMouse() const override { return true; }
  void RaiseMouseClick() override { Fire(OnClick, this); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  TPen pen_;
  TBrush brush_{clNone};
  TShapeType shape_ = stRectangle;
};

}  // namespace vcl
