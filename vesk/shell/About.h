// The About box: the product picture with the version label, and OK.
#pragma once
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "platform/vcl/Vcl.h"

class TAboutBox : public vcl::TForm {
 public:
  explicit TAboutBox(QWidget* owner);

  vcl::TLabel* VersionLabel;
  vcl::TLabel* ProductLabel;
  vcl::TLabel* LogoImage;
  vcl::TButton* OKButton;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QImage picture_;
};

// The About box picture (a JPEG file built into the program).
extern const uint8_t AboutPicture[];
extern const size_t AboutPictureSize;
