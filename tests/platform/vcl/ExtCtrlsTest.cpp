// Pictures, picture lists and shapes: what is drawn where, and what an index
// outside the list draws.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/vcl/ExtCtrls.h"

namespace {

QImage Filled(int w, int h, QColor c) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(c);
  return image;
}

TEST(ExtCtrlsTest, AnImageListDrawsThePictureOfAnIndexAtItsSizeAndNothingOutsideTheList) {
  vcl::TImageList list(34, 22);
  EXPECT_EQ(list.Add(Filled(34, 22, Qt::red)), 0);
  EXPECT_EQ(list.Add(Filled(68, 44, Qt::blue)), 1);  // scaled to the list's size
  EXPECT_EQ(list.Image(1).size(), QSize(34, 22));

  vcl::TImage image(nullptr, "Image", 50, 50);
  image.Draw([&](vcl::TCanvas& canvas) {
    list.Draw(canvas, 10, 5, 1);
    list.Draw(canvas, 0, 0, 2);   // none there
    list.Draw(canvas, 0, 0, -1);  // none there
  });
  const QImage& picture = image.Picture();
  EXPECT_EQ(picture.size(), QSize(50, 50));
  EXPECT_EQ(picture.pixelColor(10, 5), QColor(Qt::blue));
  EXPECT_EQ(picture.pixelColor(43, 26), QColor(Qt::blue));
  EXPECT_EQ(picture.pixelColor(9, 5).alpha(), 0);
  EXPECT_EQ(picture.pixelColor(44, 27).alpha(), 0);
  EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
}

TEST(ExtCtrlsTest, AShapeFramesItselfInItsPenColour) {
  vcl::TShape shape(nullptr, "Border");
  shape.resize(40, 30);
  shape.Pen().Width = 3;
  shape.SetPenColor(vcl::clRed);
  QImage shot = shape.grab().toImage();
  EXPECT_EQ(shot.pixelColor(1, 15), QColor(Qt::red));
  EXPECT_NE(shot.pixelColor(20, 15), QColor(Qt::red));  // no brush inside
  shape.SetPenColor(vcl::clWhite);
  shot = shape.grab().toImage();
  EXPECT_EQ(shot.pixelColor(1, 15), QColor(Qt::white));
}

}  // namespace
