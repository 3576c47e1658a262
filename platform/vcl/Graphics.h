// TCanvas: what owner-drawing handlers draw with (list box items, grid
// cells): brush, pen and font, fill, frame, lines and text.
#pragma once
#include <QPainter>
#include <string>

#include "platform/vcl/Types.h"

namespace vcl {

struct TBrush {
  TColor Color = clWindow;
};

struct TPen {
  TColor Color = clWindowText;
  int Width = 1;
};

class TCanvas {
 public:
  explicit TCanvas(QPainter* painter);
  TBrush Brush;
  TPen Pen;
  TFont Font;

  void FillRect(const TRect& r);
  void FrameRect(const TRect& r);  // one-pixel frame in the brush colour
  void Rectangle(const TRect& r);  // pen frame, brush fill
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void TextOut(int x, int y, const std::string& text);
  // Text at x, y clipped to the rectangle, which is filled first.
  void TextRect(const TRect& r, int x, int y, const std::string& text);
  int TextWidth(const std::string& text);
  int TextHeight(const std::string& text);
  QPainter* Painter() const { return painter_; }

 private:
  void UseFont();
  QPainter* painter_;
  QFont base_;
  QPoint pen_;
};

}  // namespace vcl
