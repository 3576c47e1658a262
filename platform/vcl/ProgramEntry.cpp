#include "platform/vcl/ProgramEntry.h"

#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QToolTip>
#include <exception>

#include "platform/vcl/Application.h"

namespace vcl {
namespace {

class HintStyle : public QProxyStyle {
 public:
  HintStyle(int pauseMs, int shortPauseMs) : pauseMs_(pauseMs), shortPauseMs_(shortPauseMs) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return pauseMs_;
    if (hint == SH_ToolTip_FallAsleepDelay && shortPauseMs_ >= 0) return shortPauseMs_;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
  // A standard icon is the style's picture at its own size: building every
  // size the style keeps of it would cost the start (the menu bar asks for
  // one as it is made).
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
    QPixmap picture = standardPixmap(icon, option, widget);
    return picture.isNull() ? QProxyStyle::standardIcon(icon, option, widget) : QIcon(picture);
  }

 private:
  int pauseMs_, shortPauseMs_;
};

class HintTimer : public QObject {
 public:
  HintTimer(QObject* parent, int hidePauseMs) : QObject(parent), hidePauseMs_(hidePauseMs) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->toolTip().isEmpty()) return false;
    auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), hidePauseMs_);
    return true;
  }

 private:
  int hidePauseMs_;
};

}  // namespace

void InstallHintPauses(int pauseMs, int shortPauseMs, int hidePauseMs) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return;
  QApplication::setStyle(new HintStyle(pauseMs, shortPauseMs));
  app->installEventFilter(new HintTimer(app, hidePauseMs));
}

int RunProgram(const std::function<int()>& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    Application().HandleException(e.what());
  } catch (...) {
    Application().HandleException("Unknown exception");
  }
  return 1;
}

}  // namespace vcl
