// The points toast: the tile's layout at both phone sizes, and how it is shown in turn,
// faded and ended.

#include "UIViewIntegral.h"

#include <gtest/gtest.h>

#include "../platform/ui/UiTestSupport.h"
#include "TestSupport.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

const QStringList kProfiles{"375x667", "320x568"};

// A window at `profile` with a plain screen under the toasts.
std::unique_ptr<Window> screenAt(const QString& profile) {
  auto w = hc::test::shownWindow(profile);
  auto* screen = new QWidget;
  setBackgroundColor(screen, rgb(239, 239, 244));
  w->setRootWidget(screen);
  drv::processEvents();
  return w;
}

Label* captionOf(QWidget* tile) { return tile->findChild<Label*>("integralToastCaption"); }
ImageView* pictureOf(QWidget* tile) { return tile->findChild<ImageView*>("integralToastPicture"); }

}  // namespace

TEST(IntegralToast, TheTileWrapsItsCaptionUnderThePicture) {
  for (const QString& profile : kProfiles) {
    SCOPED_TRACE(profile.toStdString());
    auto w = screenAt(profile);
    struct Case {
      QString text;
      qint64 points;
      QString caption;
    };
    const QString longText = "连续使用语音遥控打开客厅电视机和卧室空调并分享给好友获得额外奖励积分";
    for (const Case& c :
         {Case{"使用语音遥控", 10, "使用语音遥控  +10"}, Case{"分享成功", 0, "分享成功  +0"},
          Case{longText, 25, longText + "  +25"}}) {
      SCOPED_TRACE(c.caption.toStdString());
      std::unique_ptr<QWidget> tile(
          UIView::integralViewForAction_integtral(w.get(), c.text, c.points));
      ASSERT_TRUE(tile);
      Label* caption = captionOf(tile.get());
      ImageView* picture = pictureOf(tile.get());
      ASSERT_TRUE(caption && picture);
      EXPECT_EQ(caption->text(), c.caption);
      EXPECT_EQ(caption->textColor(), QColor(Qt::white));
      EXPECT_EQ(caption->numberOfLines(), 0);
      // 20 wider and 60 taller than the caption, which lies under the 40 x 40 picture.
      EXPECT_EQ(tile->width(), caption->width() + 20);
      EXPECT_EQ(tile->height(), caption->height() + 60);
      EXPECT_EQ(caption->pos(), QPoint(10, 50));
      EXPECT_EQ(picture->geometry(), QRect((tile->width() - 40) / 2, 10, 40, 40));
      EXPECT_LE(caption->width(), w->width() * 0.8);
      const qreal line = QFontMetricsF(caption->font()).height();
      if (c.text == longText) {
        EXPECT_GT(caption->width(), w->width() * 0.7);  // wrapped at the 80 % line
        EXPECT_GT(caption->height(), 1.5 * line);
      } else {
        EXPECT_LT(caption->height(), 1.5 * line);
      }
    }
    // Points without a text: an empty black box; neither: nothing.
    std::unique_ptr<QWidget> bare(UIView::integralViewForAction_integtral(w.get(), QString(), 5));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->size(), QSize(20, 60));
    EXPECT_TRUE(bare->findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(UIView::integralViewForAction_integtral(w.get(), QString(), 0), nullptr);
  }
}

// Points toasts show in the middle one after the other: the later waits until the earlier
// has gone (by its time or a tap), so neither lies over the other.
TEST(IntegralToast, ToastsShowInTheMiddleInTurnFadeAndEndByTimeOrTap) {
  for (const QString& profile : kProfiles) {
    SCOPED_TRACE(profile.toStdString());
    auto w = screenAt(profile);
    UIView::makeIntegralToastWith_deltaIntegral(
        w.get(), "连续使用语音遥控打开客厅电视机和卧室空调获得额外奖励", 5);
    UIView::makeIntegralToastWith_deltaIntegral(w.get(), "绑定手机号", 20);
    UIView::makeIntegralToastWith_deltaIntegral(w.get(), QString(), 0);  // shows nothing
    const auto expectCentred = [&](QWidget* tile) {
      EXPECT_EQ(tile->parentWidget(), w.get());
      EXPECT_NEAR(QRectF(tile->geometry()).center().x(), w->width() / 2.0, 1);
      EXPECT_NEAR(QRectF(tile->geometry()).center().y(), w->height() / 2.0, 1);
    };
    const QList<QWidget*> first = ToastTestApi::visibleViews();
    ASSERT_EQ(first.size(), 1);
    expectCentred(first[0]);
    EXPECT_EQ(alpha(first[0]), 0.0);
    drv::advance(200);
    EXPECT_EQ(alpha(first[0]), 1.0);
    drv::screenshot("points_toast_" + profile, w.get());

    // A tap ends it at once, fading; then the second fades in and stays its time.
    QPointer<QWidget> earlier = first[0];
    ASSERT_TRUE(drv::tap(earlier));
    EXPECT_TRUE(ToastTestApi::visibleViews().isEmpty());
    drv::advance(200);
    EXPECT_FALSE(earlier);
    const QList<QWidget*> second = ToastTestApi::visibleViews();
    ASSERT_EQ(second.size(), 1);
    expectCentred(second[0]);
    QPointer<QWidget> later = second[0];
    drv::advance(3000 - 1);
    EXPECT_EQ(ToastTestApi::visibleViews(), QList<QWidget*>{later.data()});
    drv::advance(1);
    EXPECT_TRUE(ToastTestApi::visibleViews().isEmpty());
    EXPECT_TRUE(later);  // fading out
    drv::advance(200);
    EXPECT_FALSE(later);
  }
}
