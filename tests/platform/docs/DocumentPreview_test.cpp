// The document preview of a PDF file from outside: every page it draws stays within the
// pixel cap, only the pages in view are held, pages are read by the PDF reading program
// under its limits (a page of endless shapes, an endlessly inflating stream or a page
// that takes minutes shows an error in its place while the other pages show), leaving
// the screen gives up what is under way, and an ordinary manual shows as it always did.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "../ui/UiTestSupport.h"
#include "SamplePdf.h"
#include "TestSupport.h"
#include "platform/core/Settings.h"
#include "platform/docs/DocumentInteraction.h"
#include "platform/docs/PdfPageLayout.h"
#include "platform/docs/PdfReader.h"
#include "platform/ui/Navigation.h"

using hc::fakes::pdfOf;
using hc::fakes::PdfPage;
using platform::docs::DocumentPreviewController;
using platform::docs::layOutPdfPages;
using platform::docs::PdfLimits;
using platform::docs::PdfPageColumn;
namespace drv = platform::ui::testing;

namespace {

// An A4 manual: a red bar and a title at the top of each page, a few lines below.
QByteArray a4Manual(int pages) {
  return pdfOf(QList<PdfPage>(pages, hc::fakes::manualPage("NV-55U8 Manual")));
}

// Pages of the same size, each filled red.
QByteArray redPages(int pages, const QSizeF& points) {
  PdfPage page = hc::fakes::redPage();
  page.points = points;
  return pdfOf(QList<PdfPage>(pages, page));
}

// The PDF reading programs this process runs now (zombies included).
QList<int> readersRunning() {
  QList<int> out;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (line.contains("(hc_pdf_reader)") && fields.size() > 1 && fields[1].toInt() == getpid()) {
      out << entry.toInt();
    }
  }
  return out;
}

class DocumentPreview : public ::testing::Test {
 protected:
  // The preview of `pdf` shown in a window at `profile`, its page sizes read.
  DocumentPreviewController* show(const QByteArray& pdf, const QString& profile = "375x667") {
    window_ = hc::test::shownWindow(profile);
    auto* preview = new DocumentPreviewController(write(pdf), "manual.pdf");
    auto* nav = new platform::ui::NavigationController(preview);
    nav->navigationBar()->setTranslucent(false);  // as the open-in menu presents it
    window_->setRootViewController(nav);
    drv::processEvents();
    EXPECT_TRUE(hc::test::waitUntil([&] { return !preview->isOpening(); }, kReaderGuardMs));
    return preview;
  }
  QString write(const QByteArray& pdf) {
    const QString path = dir_.filePath(QStringLiteral("manual%1.pdf").arg(files_++));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    return path;
  }
  // The reader's answers are waited for as they come, however long a loaded machine
  // takes to give it the processor: the guard stands against a hang alone.
  static constexpr int kReaderGuardMs = 180'000;
  // Waits until the column is laid out (its first page has its place) and no page of
  // `preview` waits for its picture: before the layout no page waits either, none having
  // been asked for yet.
  static void settle(DocumentPreviewController* preview) {
    EXPECT_TRUE(hc::test::waitUntil(
        [&] {
          QWidget* first = preview->pagesView()
                               ? preview->pagesView()->findChild<QWidget*>("documentPage0")
                               : nullptr;
          if (!first || first->isHidden()) return false;
          for (int i = 0; i < preview->pageCount(); ++i) {
            if (preview->isPageLoading(i)) return false;
          }
          return true;
        },
        kReaderGuardMs));
  }
  static QString pageText(DocumentPreviewController* preview, int i) {
    return drv::visibleText(
        preview->pagesView()->findChild<QWidget*>(QStringLiteral("documentPage%1").arg(i)));
  }
  static qint64 cap() {
    return platform::core::Settings::shared().integer(QStringLiteral("docs.maxPagePixels"));
  }

  QTemporaryDir dir_;
  int files_ = 0;
  std::unique_ptr<platform::ui::Window> window_;
};

}  // namespace

TEST(PdfPageColumn, PagesFitTheWidthWithinThePixelCapOrShowAnError) {
  // A column 359 wide (343 inside its margins) with a cap of 4,000,000 pixels: no page
  // is taller than 4,000,000 / 343 = 11,661 pixels.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    QSizeF points;
    QSize shown;  // empty: an error in its place
  } cases[] = {
      {"A4", {595, 842}, {343, 485}},
      {"a long receipt", {227, 5669}, {343, 8565}},
      {"landscape", {842, 595}, {343, 242}},
      {"10 x 14400 pt", {10, 14400}, {8, 11661}},
      {"1 x 842 pt", {1, 842}, {13, 11661}},
      {"1 x 14400 pt", {1, 14400}, {}},
      {"14400 x 1 pt", {14400, 1}, {}},
      {"a tiny square", {1e-300, 1e-300}, {343, 343}},
      {"no width", {0, 842}, {}},
      {"a negative size", {-595, 842}, {}},
      {"not a number", {nan, 842}, {}},
      {"endless", {595, inf}, {}},
  };
  QList<QSizeF> points;
  for (const auto& c : cases) points << c.points;
  const PdfPageColumn column = layOutPdfPages(points, 359, 4'000'000);
  ASSERT_EQ(column.pages.size(), points.size());
  int y = PdfPageColumn::kMargin;
  for (int i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const QRect page = column.pages[i];
    EXPECT_EQ(column.drawn[i], !cases[i].shown.isEmpty());
    EXPECT_EQ(page.size(),
              cases[i].shown.isEmpty() ? QSize(343, PdfPageColumn::kErrorHeight) : cases[i].shown);
    EXPECT_EQ(page.top(), y);
    EXPECT_LE(std::abs((page.left() - 8) - (351 - page.right() - 1)), 1);  // centred
    y = page.bottom() + 1 + PdfPageColumn::kSpacing;
  }
  EXPECT_EQ(column.height, y - PdfPageColumn::kSpacing + PdfPageColumn::kMargin);

  // However large the cap, the longest pages of the longest document fit a widget; pages
  // past the most laid out are left out; a column without room lays out nothing.
  const PdfPageColumn longest = layOutPdfPages(QList<QSizeF>(1000, QSizeF(1000, 1e6)), 359,
                                               std::numeric_limits<qint64>::max());
  EXPECT_EQ(longest.pages.size(), PdfPageColumn::kMaxPages);
  EXPECT_TRUE(longest.drawn.first());
  EXPECT_LE(longest.height, QWIDGETSIZE_MAX);
  EXPECT_TRUE(layOutPdfPages(points, 16, 4'000'000).pages.isEmpty());
}

TEST_F(DocumentPreview, LongAndNarrowPagesPreviewWithinThePixelCap) {
  const struct {
    const char* what;
    QSizeF points;
    bool drawn;
    const char* shot;
  } cases[] = {
      {"10 x 14400 pt pages", {10, 14400}, true, "strips"},
      {"1 pt wide A4-high pages", {1, 842}, true, "narrow"},
      {"1 pt wide pages", {1, 14400}, false, "errors"},
  };
  for (const QString profile : {"375x667", "320x568"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what + (" at " + profile.toStdString()));
      auto* preview = show(redPages(6, c.points), profile);
      settle(preview);
      drv::screenshot(QStringLiteral("document_preview_%1_%2").arg(c.shot, profile));
      ASSERT_EQ(preview->pageCount(), 6);
      ASSERT_TRUE(preview->pagesView());
      QScrollBar* scroll = preview->pagesView()->verticalScrollBar();
      for (const int at : {scroll->minimum(), scroll->maximum()}) {
        scroll->setValue(at);
        drv::processEvents();
        settle(preview);
        const QList<QImage> pages = preview->renderedPages();
        ASSERT_EQ(pages.size(), 6);
        // The first page is in view at the top, the last at the bottom; the other end's
        // page is not held.
        const int near = at == scroll->minimum() ? 0 : 5, far = 5 - near;
        EXPECT_TRUE(pages[far].isNull());
        if (c.drawn) {
          const QImage page = pages[near];
          ASSERT_FALSE(page.isNull());
          EXPECT_LE(qint64(page.width()) * page.height(), cap());
          EXPECT_EQ(page.pixelColor(page.width() / 2, page.height() / 2), QColor(Qt::red));
        } else {
          EXPECT_TRUE(pages[near].isNull());
          EXPECT_EQ(pageText(preview, near), DocumentPreviewController::kPageErrorText);
        }
        for (const QImage& page : pages) {
          EXPECT_LE(qint64(page.width()) * page.height(), cap());
        }
      }
    }
  }
}

TEST_F(DocumentPreview, OnlyThePagesInViewAreHeld) {
  auto* preview = show(a4Manual(20));
  QScrollArea* view = preview->pagesView();
  ASSERT_TRUE(view);
  settle(preview);
  const auto held = [&] {
    QList<int> out;
    const QList<QImage> pages = preview->renderedPages();
    for (int i = 0; i < pages.size(); ++i) {
      if (!pages[i].isNull()) out << i;
    }
    return out;
  };
  // The view shows the first page and the top of the second.
  EXPECT_EQ(held(), QList<int>({0, 1}));
  const auto pageAt = [&](int i) {
    return view->widget()->findChild<QWidget*>(QStringLiteral("documentPage%1").arg(i));
  };
  view->verticalScrollBar()->setValue(pageAt(10)->y());
  drv::processEvents();
  settle(preview);
  EXPECT_EQ(held(), QList<int>({10, 11}));
  view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
  drv::processEvents();
  settle(preview);
  EXPECT_EQ(held(), QList<int>({18, 19}));
  EXPECT_EQ(pageText(preview, 0), QString());
}

TEST_F(DocumentPreview, AnA4ManualShowsEachPageAtTheFullWidth) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    auto* preview = show(a4Manual(2), profile);
    QScrollArea* view = preview->pagesView();
    ASSERT_TRUE(view);
    settle(preview);
    const int width = view->viewport()->width() - 2 * PdfPageColumn::kMargin;
    const QImage first = preview->renderedPages().value(0);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(width, int(width * 842.0 / 595.0)));
    // The red bar near the top, dark title text below it, white paper in the middle.
    const int barY = int(first.height() * (842 - 799) / 842.0);
    const QColor bar = first.pixelColor(first.width() / 2, barY);
    EXPECT_TRUE(bar.red() > 150 && bar.green() < 90) << bar.name().toStdString();
    EXPECT_EQ(first.pixelColor(first.width() / 2, first.height() / 2), QColor(Qt::white));
    bool dark = false;
    for (int y = barY + 4; y < first.height() / 4 && !dark; ++y) {
      for (int x = 0; x < first.width() / 2 && !dark; ++x)
        dark = first.pixelColor(x, y).value() < 80;
    }
    EXPECT_TRUE(dark);
    EXPECT_NE(pageText(preview, 0), DocumentPreviewController::kPageErrorText);
    drv::screenshot("document_preview_a4_" + profile);
  }
}

TEST_F(DocumentPreview, PagesBeyondTheReadersLimitsShowAnErrorWhileTheOthersShow) {
  // Each page 595 x 200 pt, so that the three show at once: the hostile one between two
  // red ones. A page of endless shapes or an endlessly inflating stream runs out of the
  // reader's memory by itself; a page that takes minutes runs out of the reader's own
  // processor time (one second of it here).
  platform::core::Settings::shared().override("docs.readerCpuMs", 1000);
  const struct {
    const char* what;
    PdfPage page;
    const char* shot;
  } cases[] = {
      {"a million filled rectangles", hc::fakes::manyShapesPage(1'000'000), "shapes"},
      {"a stream inflating to 1 GiB of blanks", hc::fakes::inflatingPage(qint64(1) << 30),
       "inflating"},
      {"a page that takes minutes", hc::fakes::slowPage(1000), "slow"},
  };
  for (const QString profile : {"375x667", "320x568"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what + (" at " + profile.toStdString()));
      PdfPage red = hc::fakes::redPage(), hostile = c.page;
      red.points = hostile.points = QSizeF(595, 200);
      auto* preview = show(pdfOf({red, hostile, red}), profile);
      ASSERT_EQ(preview->pageCount(), 3);
      ASSERT_TRUE(hc::test::waitUntil(
          [&] {
            const QList<QImage> pages = preview->renderedPages();
            return !pages[0].isNull() && !pages[2].isNull();
          },
          kReaderGuardMs));
      if (preview->isPageLoading(1)) {
        drv::screenshot(QStringLiteral("document_preview_loading_%1").arg(profile));
      }
      settle(preview);
      const QList<QImage> pages = preview->renderedPages();
      EXPECT_TRUE(pages[1].isNull());
      EXPECT_EQ(pageText(preview, 1), DocumentPreviewController::kPageErrorText);
      for (const int i : {0, 2}) {
        EXPECT_EQ(pages[i].pixelColor(pages[i].width() / 2, pages[i].height() / 2),
                  QColor(Qt::red));
      }
      drv::screenshot(QStringLiteral("document_preview_refused_%1_%2").arg(c.shot, profile));
      EXPECT_TRUE(hc::test::waitUntil([] { return readersRunning().isEmpty(); }));
    }
  }
}

// The reader's bounds are its own processor time and the real clock: the clock of the
// app's timers (virtual here) running on ten minutes while the reader reads the sizes and
// then the pages stops nothing, and an ordinary manual shows whole. (A time-out on that
// clock killed the reader of an ordinary page whenever the clock passed it first: in a
// test that moved it, or on a machine too loaded to give the reader the processor.)
TEST_F(DocumentPreview, TheAppsClockRunningOnStopsNoReader) {
  window_ = hc::test::shownWindow("375x667");
  auto* preview = new DocumentPreviewController(write(a4Manual(2)), "manual.pdf");
  window_->setRootViewController(new platform::ui::NavigationController(preview));
  drv::processEvents();
  // While the sizes are read.
  ASSERT_TRUE(hc::test::waitUntil([] { return !readersRunning().isEmpty(); }, kReaderGuardMs));
  drv::advance(PdfLimits::kMaxTimeoutMs);
  ASSERT_TRUE(hc::test::waitUntil([&] { return !preview->isOpening(); }, kReaderGuardMs));
  ASSERT_EQ(preview->pageCount(), 2);
  // While the pages are read (unless they came already).
  ASSERT_TRUE(hc::test::waitUntil(
      [&] {
        return !readersRunning().isEmpty() ||
               (!preview->isPageLoading(0) && !preview->isPageLoading(1));
      },
      kReaderGuardMs));
  drv::advance(PdfLimits::kMaxTimeoutMs);
  settle(preview);
  const QList<QImage> pages = preview->renderedPages();
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    ASSERT_FALSE(pages[i].isNull());
    EXPECT_NE(pageText(preview, i), DocumentPreviewController::kPageErrorText);
    EXPECT_EQ(pages[i].pixelColor(pages[i].width() / 2, pages[i].height() / 2), QColor(Qt::white));
  }
}

TEST_F(DocumentPreview, AFileTheReaderCannotOpenSaysSo) {
  // Not a PDF at all, and a PDF cut short before its page list.
  for (const QByteArray& bytes : {QByteArray("PK\x03\x04 not a manual"), a4Manual(1).left(60)}) {
    auto* preview = show(bytes);
    EXPECT_EQ(preview->pageCount(), 0);
    EXPECT_FALSE(preview->pagesView());
    EXPECT_EQ(drv::visibleText(preview->view()->findChild<QWidget*>("documentPreviewEmpty")),
              DocumentPreviewController::kFileErrorText);
  }
}

TEST_F(DocumentPreview, LeavingThePreviewGivesUpItsWork) {
  // A page that would take minutes, and the ways the preview leaves the screen: "完成"
  // (the presented page is dismissed) and the window showing something else (the page
  // is destroyed at once).
  const QByteArray pdf = pdfOf({hc::fakes::slowPage(1000)});
  for (const bool dismissed : {true, false}) {
    SCOPED_TRACE(dismissed ? "dismissed" : "destroyed");
    window_ = hc::test::shownWindow();
    auto* host = new platform::ui::ViewController;
    window_->setRootViewController(host);
    QPointer<DocumentPreviewController> preview = new DocumentPreviewController(write(pdf));
    QPointer<platform::ui::NavigationController> nav =
        new platform::ui::NavigationController(preview);
    host->presentViewController(nav, false);
    drv::processEvents();
    ASSERT_TRUE(hc::test::waitUntil([&] { return preview->isPageLoading(0); }));
    ASSERT_TRUE(hc::test::waitUntil([] { return !readersRunning().isEmpty(); }));
    if (dismissed) {
      nav->dismissViewControllerAnimated(false);
    } else {
      window_->setRootViewController(new platform::ui::ViewController);
    }
    drv::processEvents();
    // The reader is stopped long before the page would have been drawn, and nothing
    // comes to the page afterwards, also once its time-out would have passed.
    EXPECT_TRUE(hc::test::waitUntil([] { return readersRunning().isEmpty(); }));
    drv::advance(PdfLimits::kMaxTimeoutMs);
    EXPECT_TRUE(preview.isNull());
    EXPECT_TRUE(nav.isNull());
  }
}

// A page job over the page pixel cap fails, as a page the reader could not draw does,
// before the app makes the page's picture (on the main thread) or starts the reader; a
// page within the cap is drawn.
TEST_F(DocumentPreview, APageJobOverThePixelCapFailsBeforeItsPictureIsMade) {
  platform::core::Settings::shared().override("docs.maxPagePixels", 40'000);
  const QString path = write(redPages(1, {595, 842}));
  const PdfLimits limits = PdfLimits::fromSettings();
  struct Case {
    QSize size;
    bool drawn;
  } cases[] = {{{200, 200}, true}, {{201, 200}, false}, {{46340, 46340}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.width());
    std::optional<QImage> page;
    auto job = platform::docs::PdfJob::renderPage(path, 0, c.size, limits,
                                                  [&](const QImage& p) { page = p; });
    if (!c.drawn) {
      EXPECT_EQ(job->processId(), 0);
    }
    ASSERT_TRUE(hc::test::waitUntil([&] { return page.has_value(); }));
    EXPECT_EQ(page->size(), c.drawn ? c.size : QSize(0, 0));
  }
}

TEST(PdfReader, RequestsAndAnswersReadBackOnlyWhenWhole) {
  namespace proto = platform::docs::pdfreader;
  proto::Request page;
  page.kind = proto::Request::Kind::Page;
  page.memoryBytes = 268435456;
  page.cpuSeconds = 6;
  page.index = 3;
  page.size = QSize(343, 485);
  page.path = QStringLiteral("-rf /tmp/a b.pdf");
  proto::Request sizes = page;
  sizes.kind = proto::Request::Kind::Sizes;
  sizes.index = 0;
  sizes.size = QSize();
  proto::Request unbounded = sizes;  // a memory setting of any size
  unbounded.memoryBytes = std::numeric_limits<qint64>::max();
  for (const proto::Request& r : {page, sizes, unbounded}) {
    EXPECT_EQ(proto::parseArguments(proto::arguments(r)), r);
  }
  // Arguments not written by `arguments` are refused.
  const QStringList refused[] = {
      {"page", "268435456", "6", "3", "343", "485", "/a.pdf"},
      {"page", "268435456", "-6", "3", "343", "485", "--", "/a.pdf"},
      {"page", "268435456", "6", "200", "343", "485", "--", "/a.pdf"},
      {"page", "268435456", "6", "3", "0", "485", "--", "/a.pdf"},
      {"page", "268435456", "6", "3", "46341", "46341", "--", "/a.pdf"},
      {"page", "0x10", "6", "3", "343", "485", "--", "/a.pdf"},
      {"sizes", "99999999999999999999", "6", "--", "/a.pdf"},
      {"sizes", "268435456", "6", "--", ""},
      {"sizes", "268435456", "6", "--", "/a.pdf", "more"},
      {"draw", "268435456", "6", "--", "/a.pdf"},
  };
  for (const QStringList& args : refused) {
    EXPECT_FALSE(proto::parseArguments(args)) << args.join(' ').toStdString();
  }

  // Sizes read back as written (any number, the layout judges them); a count past the
  // most pages lists only those; anything else is no answer.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const QList<QSizeF> odd{{595, 842}, {-1, 1e-300}, {nan, std::numeric_limits<double>::infinity()}};
  const auto back = proto::readSizes(proto::writeSizes(3, odd));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pageCount, 3);
  ASSERT_EQ(back->sizes.size(), 3);
  EXPECT_EQ(back->sizes[1], odd[1]);
  EXPECT_TRUE(std::isnan(back->sizes[2].width()) && std::isinf(back->sizes[2].height()));
  const QList<QSizeF> many(proto::kMaxPages, QSizeF(595.123456789, 842.987654321));
  EXPECT_EQ(proto::readSizes(proto::writeSizes(5000, many)), (proto::PageSizes{5000, many}));
  const QByteArray answers[] = {
      "",
      "0\n",
      "-1\n",
      "2\n595 842\n",
      "1\n595 842",
      "1\n595 842 1\n",
      "1\n595 x\n",
      "01\n595 842\n",
      "1\n595 842\n595 842\n",
      QByteArray::number(proto::kMaxPages + 1) + "\n" +
          QByteArray("595 842\n").repeated(proto::kMaxPages + 1),
      "1\n" + QByteArray(proto::kMaxSizesReplyBytes, '5') + " 842\n",
  };
  for (const QByteArray& answer : answers) {
    EXPECT_FALSE(proto::readSizes(answer)) << answer.left(40).toStdString();
  }
}
