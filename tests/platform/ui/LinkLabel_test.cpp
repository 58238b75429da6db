// The link label (which links it finds, the taps it reports, the height of its text)
// and the heights of cells laid out down to their lowest view.

#include "platform/ui/LinkLabel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LowestViewLayout.h"
#include "platform/ui/TableView.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

TEST(LinkLabel, FindsWebLinksAndLeavesTheSentenceAroundThem) {
  struct Case {
    QString text;
    QStringList written;  // the links as the text shows them
    QStringList opens;    // what they open
  };
  const QString tooLong = "http://a.cn/" + QString(LinkLabel::kMaxLinkLength, 'x');
  // A sentence-ending run of brackets as long as a message may be: trimmed in one pass
  // (recounting the brackets per character held the main thread for minutes).
  const QString bracketRun = "http://j.cn/x" + QString(200'000, ')');
  const Case cases[] = {
      {"see http://a.com/x.", {"http://a.com/x"}, {"http://a.com/x"}},
      {"go www.b.cn/p?q=1, now", {"www.b.cn/p?q=1"}, {"http://www.b.cn/p?q=1"}},
      {"(HTTPS://c.org/a_(b))", {"HTTPS://c.org/a_(b)"}, {"https://c.org/a_(b)"}},
      {"详情见https://d.com/p页面", {"https://d.com/p"}, {"https://d.com/p"}},
      {"http://e.com\nhttp://f.com/",
       {"http://e.com", "http://f.com/"},
       {"http://e.com", "http://f.com/"}},
      {"xhttp://g.com awww.h.com", {}, {}},
      {"http:// only, https://, ftp://i.com, javascript:alert(1), tel:10086", {}, {}},
      {"http://[::1/bad and www.", {}, {}},
      {tooLong, {}, {}},
      {"((see http://a.com/(x)]))).", {"http://a.com/(x)"}, {"http://a.com/(x)"}},
      {bracketRun, {"http://j.cn/x"}, {"http://j.cn/x"}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.left(60).toStdString());
    QStringList written, opens;
    for (const auto& l : LinkLabel::detectLinks(c.text)) {
      written << c.text.mid(l.start, l.length);
      opens << l.url.toString();
    }
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(opens, c.opens);
  }
}

TEST(LinkLabel, ReportsATapOnALinkOnly) {
  auto window = hc::test::shownWindow();
  auto* label = new LinkLabel(window.get());
  label->setFont(systemFont(16));
  label->setText("Offer: http://127.0.0.1:9/offer and more");
  label->setGeometry(10, 100, 340, int(std::ceil(label->sizeThatFits(340).height())));
  label->show();
  drv::processEvents();
  QSignalSpy taps(label, &LinkLabel::linkTapped);

  // One line: the middle of the label is on it.
  ASSERT_LT(label->height(), 2 * label->fontMetrics().lineSpacing());
  const qreal y = label->height() / 2.0;
  std::optional<int> first, last;
  for (int x = 0; x < label->width(); ++x) {
    if (label->linkAt(QPointF(x, y))) {
      if (!first) first = x;
      last = x;
    }
  }
  ASSERT_TRUE(first && last);
  EXPECT_GT(*first, 20);                  // after "Offer: "
  EXPECT_LT(*last, label->width() - 20);  // before " and more…"
  ASSERT_TRUE(drv::tap(label, QPoint((*first + *last) / 2, int(y))));
  ASSERT_EQ(taps.size(), 1);
  EXPECT_EQ(taps[0][0].toUrl(), QUrl("http://127.0.0.1:9/offer"));

  // Beside the link, or a drag that starts on it: no tap.
  drv::tap(label, QPoint(*last + 30, int(y)));
  drv::drag(label, QPoint(*first + 2, int(y)), QPoint(*first + 2, int(y) + 40));
  // With detection off the text is plain.
  label->setDetectsLinks(false);
  EXPECT_TRUE(label->links().isEmpty());
  drv::tap(label, QPoint((*first + *last) / 2, int(y)));
  EXPECT_EQ(taps.size(), 1);
}

TEST(LinkLabel, HeightFollowsTheLinesAndBreakingByCharacterWrapsLongWords) {
  LinkLabel label;
  label.setFont(systemFont(16));
  const qreal empty = label.sizeThatFits(1000).height();
  label.setText("short");
  const qreal one = label.sizeThatFits(1000).height();
  EXPECT_GT(one, 10);
  label.setText(QString(120, QChar(u'字')));
  EXPECT_GT(label.sizeThatFits(200).height(), 3 * one);
  EXPECT_EQ(empty, 0);  // no text, no height

  // A long unbroken word: wrapped anywhere only when breaking by character.
  label.setText("ab http://a.com/" + QString(80, 'x'));
  label.setLineBreakByCharacter(true);
  const qreal byCharacter = label.sizeThatFits(200).height();
  EXPECT_GT(byCharacter, 2 * one);
  EXPECT_LE(label.sizeThatFits(200).width(), 200);
}

// A cell of a header label and a text of any length under it.
class TextCell : public TableViewCell, public LowestViewCell {
 public:
  TextCell() {
    text = new Label(contentView());
    text->setNumberOfLines(0);
    text->setFont(systemFont(15));
    setupAutoHeightWithBottomView(contentView(), text, 12);
  }
  void layoutForWidth(qreal width) override {
    text->setGeometry(8, 20, int(width) - 16, 0);
    text->resize(text->width(), int(std::ceil(text->sizeThatFits({width - 16, 1e6}).height())));
  }
  Label* text;
};

TEST(LowestViewLayout, CellHeightIsTheLowestViewsBottomPlusItsMargin) {
  int made = 0;
  TemplateCellHeight<TextCell> heights([&] {
    ++made;
    return new TextCell;
  });
  const auto heightOf = [&](const QString& text, qreal width) {
    return heights.heightForWidth(width, [&](TextCell& c) { c.text->setText(text); });
  };
  const qreal short1 = heightOf("one line", 375);
  EXPECT_EQ(short1, 20 + heights.templateCell()->text->height() + 12);
  const qreal longer = heightOf(QString(300, QChar(u'字')), 375);
  EXPECT_GT(longer, short1 + 40);
  EXPECT_GT(heightOf(QString(300, QChar(u'字')), 200), longer);
  EXPECT_EQ(made, 1);  // one template for every row

  TextCell bare;
  bare.setupAutoHeightWithBottomView(nullptr, nullptr, 12);
  EXPECT_EQ(bare.autoHeight(), 0);
}

}  // namespace
