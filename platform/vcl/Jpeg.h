// JPEG pictures decoded with libjpeg (the About boxes' pictures).
#pragma once
#include <QImage>
#include <cstddef>
#include <cstdint>

namespace vcl {

// Decodes a JPEG image; a null image when the data is not one.
QImage DecodeJpeg(const uint8_t* data, size_t size);

}  // namespace vcl
