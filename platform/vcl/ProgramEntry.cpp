#include "platform/vcl/ProgramEntry.h"

#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QImageReader>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QToolTip>
#include <exception>

#include "platform/vcl/Application.h"

namespace vcl {
namespace {

// The pictures of Qt's own style that the editors show at start, as the PNG
// files of its resources. Qt reads a picture by probing every image plugin
// installed for one that knows the file, which loads each plugin library at
// the first picture: a noticeable part of the start. Read by name as PNG the
// picture is the same and no plugin is loaded.
struct StylePictureFile {
  QStyle::StandardPixmap icon;
  const char* file;
};
constexpr StylePictureFile kStylePictureFiles[] = {
    {QStyle::SP_DialogOpenButton, "standardbutton-open-16.png"},
    {QStyle::SP_DialogSaveButton, "standardbutton-save-16.png"},
    {QStyle::SP_FileDialogDetailedView, "viewdetailed-16.png"},
    {QStyle::SP_FileDialogInfoView, "fileinfo-16.png"},
    {QStyle::SP_ComputerIcon, "computer-16.png"},
    {QStyle::SP_BrowserReload, "refresh-24.png"},
    {QStyle::SP_DirIcon, "dirclosed-16.png"},
    {QStyle::SP_DriveNetIcon, "networkdrive-16.png"},
    {QStyle::SP_ArrowRight, "right-16.png"},
};
constexpr char kStylePictureFolder[] = ":/qt-project.org/styles/commonstyle/images/";

// The picture of the table for this icon (null when it has none or its file
// cannot be read, as under another Qt).
QPixmap ReadStylePicture(QStyle::StandardPixmap icon) {
  for (const StylePictureFile& entry : kStylePictureFiles) {
    if (entry.icon != icon) continue;
    const QString path = QString::fromLatin1(kStylePictureFolder) + QLatin1String(entry.file);
    QPixmap picture;
    if (QPixmapCache::find(path, &picture)) return picture;
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) return {};
    picture = QPixmap::fromImage(image);
    QPixmapCache::insert(path, picture);
    return picture;
  }
  return {};
}

// The editors' style: the hint timing, and the standard pictures read as
// above where the style underneath is the one whose pictures they are.
class ProgramStyle : public QProxyStyle {
 public:
  ProgramStyle(int pauseMs, int shortPauseMs)
      : pauseMs_(pauseMs),
        shortPauseMs_(shortPauseMs),
        commonPictures_(baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return pauseMs_;
    if (hint == SH_ToolTip_FallAsleepDelay && shortPauseMs_ >= 0) return shortPauseMs_;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
  QPixmap standardPixmap(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
    if (commonPictures_) {
      QPixmap picture = ReadStylePicture(icon);
      if (!picture.isNull()) return picture;
    }
    return QProxyStyle::standardPixmap(icon, option, widget);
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
  bool commonPictures_;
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
  QApplication::setStyle(new ProgramStyle(pauseMs, shortPauseMs));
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
