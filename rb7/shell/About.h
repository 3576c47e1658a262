// The About box: the program's picture with its name and version, and OK.
#pragma once
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "platform/vcl/Vcl.h"

namespace rb7 {

class TAboutBox : public vcl::TForm {
 public:
  explicit TAboutBox(QWidget* owner);

  vcl::TLabel* ProductName;
  vcl::TLabel* Version;
  vcl::TLabel* Comments;
  vcl::TButton* OKButton;
  // The picture as decoded from the program's built-in JPEG file.
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QImage picture_;
};

}  // namespace rb7

// The About box picture (a JPEG file built into the program).
extern const uint8_t Rb7AboutPicture[];
extern const size_t Rb7AboutPictureSize;
