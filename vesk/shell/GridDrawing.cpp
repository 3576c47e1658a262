#include "vesk/shell/GridDrawing.h"

void DrawRaisedHeaderCell(vcl::TCanvas& canvas, const vcl::TRect& rect, const std::string& text) {
  canvas.Pen.Color = vcl::clBtnHighlight;
  canvas.MoveTo(rect.Left, rect.Bottom - 1);
  canvas.LineTo(rect.Left, rect.Top);
  canvas.LineTo(rect.Right - 1, rect.Top);
  canvas.Pen.Color = vcl::clBtnShadow;
  canvas.LineTo(rect.Right - 1, rect.Bottom - 1);
  canvas.LineTo(rect.Left, rect.Bottom - 1);
  const vcl::TRect inner{rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
  canvas.TextRect(inner, inner.Left, inner.Top, text);
}
