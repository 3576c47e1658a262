#include "platform/vcl/Beep.h"

#include <QApplication>

namespace vcl {
namespace {

std::function<void()>& Handler() {
  static std::function<void()> handler;
  return handler;
}

}  // namespace

void Beep() {
  if (Handler())
    Handler()();
  else
    QApplication::beep();
}

void SetBeepHandler(std::function<void()> handler) { Handler() = std::move(handler); }

ScopedBeepCounter::ScopedBeepCounter() {
  SetBeepHandler([this] { ++count_; });
}

ScopedBeepCounter::~ScopedBeepCounter() { SetBeepHandler(nullptr); }

}  // namespace vcl
