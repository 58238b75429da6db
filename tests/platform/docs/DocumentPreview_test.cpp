// The document preview of a PDF file whose page sizes come from outside: every page it
// draws stays within the pixel cap, only the pages in view are held, a page that cannot
// be drawn says so in its place, and an ordinary manual shows as it always did.

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "../ui/UiTestSupport.h"
#include "TestSupport.h"
#include "platform/core/Settings.h"
#include "platform/docs/DocumentInteraction.h"
#include "platform/docs/PdfPageLayout.h"
#include "platform/ui/Navigation.h"

using platform::docs::DocumentPreviewController;
using platform::docs::layOutPdfPages;
using platform::docs::PdfPageColumn;
namespace drv = platform::ui::testing;

namespace {

constexpr char kRedPage[] = "1 0 0 rg 0 0 %1 %2 re f";

// A PDF file written out by hand: one page per size (in points), each page drawn by
// `content` (a content stream, "%1" and "%2" standing for the page's width and height).
QByteArray pdfOf(const QList<QSizeF>& sizes, const QByteArray& content) {
  QByteArray out = "%PDF-1.4\n";
  QList<qsizetype> offsets;
  const auto object = [&](const QByteArray& body) {
    offsets << out.size();
    out += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  QByteArray kids;
  for (int i = 0; i < sizes.size(); ++i) kids += QByteArray::number(4 + 2 * i) + " 0 R ";
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(sizes.size()) + " >>");
  object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (const QSizeF& size : sizes) {
    const QByteArray w = QByteArray::number(size.width()), h = QByteArray::number(size.height());
    const QByteArray stream = QByteArray(content).replace("%1", w).replace("%2", h);
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h +
           "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
           QByteArray::number(offsets.size() + 2) + " 0 R >>");
    object("<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream +
           "\nendstream");
  }
  const qsizetype xref = out.size();
  out += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (const qsizetype at : offsets)
    out += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
  out += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  return out;
}

// An A4 manual: a red bar and a title at the top of each page, a few lines below.
QByteArray a4Manual(int pages) {
  return pdfOf(QList<QSizeF>(pages, QSizeF(595, 842)),
               "0.776 0.153 0.137 rg 40 796 515 6 re f "
               "0 0 0 rg BT /F1 28 Tf 40 740 Td (NV-55U8 Manual) Tj ET "
               "BT /F1 14 Tf 40 700 Td (Safety, installing and connecting.) Tj "
               "0 -24 Td (Use, care and questions.) Tj ET");
}

class DocumentPreview : public ::testing::Test {
 protected:
  // The preview of `pdf` shown in a window at `profile`.
  DocumentPreviewController* show(const QByteArray& pdf, const QString& profile = "375x667") {
    const QString path = dir_.filePath(QStringLiteral("manual%1.pdf").arg(files_++));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    window_ = hc::test::shownWindow(profile);
    auto* preview = new DocumentPreviewController(path, "manual.pdf");
    auto* nav = new platform::ui::NavigationController(preview);
    nav->navigationBar()->setTranslucent(false);  // as the open-in menu presents it
    window_->setRootViewController(nav);
    drv::processEvents();
    return preview;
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
      auto* preview = show(pdfOf(QList<QSizeF>(6, c.points), kRedPage), profile);
      drv::screenshot(QStringLiteral("document_preview_%1_%2").arg(c.shot, profile));
      ASSERT_EQ(preview->pageCount(), 6);
      ASSERT_TRUE(preview->pagesView());
      QScrollBar* scroll = preview->pagesView()->verticalScrollBar();
      for (const int at : {scroll->minimum(), scroll->maximum()}) {
        scroll->setValue(at);
        drv::processEvents();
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
  EXPECT_EQ(held(), QList<int>({10, 11}));
  view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
  drv::processEvents();
  EXPECT_EQ(held(), QList<int>({18, 19}));
  EXPECT_EQ(pageText(preview, 0), QString());
}

TEST_F(DocumentPreview, AnA4ManualShowsEachPageAtTheFullWidth) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    auto* preview = show(a4Manual(2), profile);
    QScrollArea* view = preview->pagesView();
    ASSERT_TRUE(view);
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
