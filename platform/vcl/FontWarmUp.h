// Filling Qt's font database (the system's font configuration and the list
// of its fonts) on a thread of its own while the program builds its first
// window. The first control that measures text needs the database; filled
// at that moment it holds up the building of the window, filled beside it
// it is (at least partly) ready when the window comes to text. The fonts
// the program uses are the same either way: the database is filled once,
// by whichever thread asks first, the other waiting for it.
//
//   QApplication app(argc, argv);
//   vcl::FontWarmUp fonts;  // after the application; ends before it does
#pragma once
#include <thread>

namespace vcl {

class FontWarmUp {
 public:
  FontWarmUp();
  ~FontWarmUp();
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

 private:
  std::thread thread_;
};

}  // namespace vcl
