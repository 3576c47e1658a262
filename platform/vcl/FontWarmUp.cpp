#include "platform/vcl/FontWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

namespace vcl {

// Qt's font database is thread-safe: its functions hold its lock, so a
// control that measures text meanwhile waits for the filling to end.
FontWarmUp::FontWarmUp() : thread_([] { QFontDatabase::families(); }) {}

FontWarmUp::~FontWarmUp() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace vcl
