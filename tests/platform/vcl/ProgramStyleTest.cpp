// The editors' style: its standard pictures are the ones of the style
// underneath, and reading them loads no image plugin. (Each test runs in a
// process of its own, so the plugins mapped are the ones this test loaded.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

#include "platform/vcl/ProgramEntry.h"

namespace {

constexpr QStyle::StandardPixmap kPictures[] = {
    QStyle::SP_DialogOpenButton, QStyle::SP_DialogSaveButton, QStyle::SP_FileDialogDetailedView,
    QStyle::SP_FileDialogInfoView, QStyle::SP_ComputerIcon, QStyle::SP_BrowserReload,
    QStyle::SP_DirIcon, QStyle::SP_DriveNetIcon, QStyle::SP_ArrowRight,
    QStyle::SP_TrashIcon,  // not in the style's table: the style underneath draws it
};

bool ImagePluginMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return false;
  return maps.readAll().contains("/imageformats/");
}

class ProgramStyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    underneath_.reset(QStyleFactory::create(QApplication::style()->name()));
    ASSERT_TRUE(underneath_);
    vcl::InstallHintPauses(150, -1, 8000);
  }
  std::unique_ptr<QStyle> underneath_;
};

TEST_F(ProgramStyleTest, StandardPicturesAreTheStyleUnderneathsOwn) {
  for (QStyle::StandardPixmap icon : kPictures) {
    SCOPED_TRACE(static_cast<int>(icon));
    const QImage want = underneath_->standardPixmap(icon).toImage();
    const QImage got = QApplication::style()->standardPixmap(icon).toImage();
    ASSERT_FALSE(want.isNull());
    EXPECT_EQ(got.convertToFormat(want.format()), want);
    // A second reading gives the same picture.
    EXPECT_EQ(QApplication::style()->standardPixmap(icon).toImage().convertToFormat(want.format()), want);
  }
}

TEST_F(ProgramStyleTest, TheEditorsPicturesLoadNoImagePlugin) {
  if (underneath_->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
    GTEST_SKIP() << "the pictures are read directly only under the Fusion style";
  ASSERT_FALSE(ImagePluginMapped());
  for (QStyle::StandardPixmap icon : kPictures) {
    if (icon == QStyle::SP_TrashIcon) continue;
    EXPECT_FALSE(QApplication::style()->standardPixmap(icon).isNull());
    EXPECT_FALSE(QApplication::style()->standardIcon(icon).isNull());
  }
  EXPECT_FALSE(ImagePluginMapped());
}

}  // namespace
