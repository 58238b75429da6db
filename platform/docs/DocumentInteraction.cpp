/*
 * Offers a stored local file through a bottom sheet that previews it or passes it to another
 * application, and runs the preview page itself. The preview first starts a job for the page
 * sizes; its answer builds a scrolling column, which then asks for one picture job per page in
 * view. Each page is in the state nothing, loading, picture or error, and that state decides
 * whether it is queued, kept or dropped. Leaving the screen destroys the jobs under way, and
 * coming back asks for them again.
 */
#include "platform/docs/DocumentInteraction.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <utility>

#include "platform/core/AppContext.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/docs/PdfPageLayout.h"
#include "platform/docs/PdfReader.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::docs {

// ---- DocumentOpener ----

DocumentOpener& DocumentOpener::shared() {
  return core::AppContext::current().service<DocumentOpener>();
}

bool DocumentOpener::open(const QString& path) const {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile()) {
    core::Log::warn(QStringLiteral("docs"), QStringLiteral("no file to open"));
    return false;
  }
  if (opener_) return opener_(info.absoluteFilePath());
  return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

// ---- DocumentInteractionController ----

DocumentInteractionController* DocumentInteractionController::interactionControllerWithURL(
    const QUrl& url, QObject* parent) {
  return new DocumentInteractionController(url, parent);
}

DocumentInteractionController::DocumentInteractionController(const QUrl& url, QObject* parent)
    : QObject(parent), url_(url) {}

DocumentInteractionController::~DocumentInteractionController() {
  if (menu_) menu_->deleteLater();
}

QString DocumentInteractionController::name() const {
  if (!name_.isEmpty()) return name_;
  return QFileInfo(url_.toLocalFile()).fileName();
}

// Goes by the last suffix of the name and does not look into the file: "Report.PDF" counts,
// "report.pdf.txt" does not.
bool DocumentInteractionController::isPdf() const {
  return QFileInfo(url_.toLocalFile())
             .suffix()
             .compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

QString DocumentInteractionController::UTI() const {
  return isPdf() ? QStringLiteral("com.adobe.pdf") : QStringLiteral("public.data");
}

bool DocumentInteractionController::presentOpenInMenuFromRect_inView_animated(const QRect&,
                                                                              QWidget* view, bool) {
  if (!url_.isLocalFile() || !QFileInfo(url_.toLocalFile()).isFile() || !view || !view->window()) {
    return false;
  }
  // Only one menu is tracked, so an earlier one goes first; otherwise menu_ would lose it and
  // nothing here could close it.
  dismissMenuAnimated(false);
  auto* sheet =
      new ui::ActionSheet(name(), kCancelTitle, QString(), {kPreviewTitle, kOpenWithTitle});
  // The sheet can outlive this controller, since its deletion is put off to the event loop, so the
  // handler checks a guarded pointer before use.
  QPointer<DocumentInteractionController> self(this);
  sheet->onClickedButtonAtIndex = [self](int index) {
    if (!self) return;
    if (index == 0) self->presentPreviewAnimated(true);
    if (index == 1) self->openWith();
  };
  menu_ = sheet;
  sheet->show();
  return true;
}

// Hides the sheet at once but deletes it from the event loop, so a call from the sheet's own
// handler does not destroy it while it runs.
void DocumentInteractionController::dismissMenuAnimated(bool) {
  if (!menu_) return;
  menu_->hide();
  menu_->deleteLater();
  menu_ = nullptr;
}

bool DocumentInteractionController::presentPreviewAnimated(bool animated) {
  ui::ViewController* host =
      delegate_ ? delegate_->documentInteractionControllerViewControllerForPreview(*this) : nullptr;
  if (!host) return false;
  auto* preview = new DocumentPreviewController(url_.toLocalFile(), name());
  auto* nav = new ui::NavigationController(preview);
  nav->navigationBar()->setTranslucent(false);
  // Both the bar button and the escape action are given this closure and may fire after the page
  // has gone, so it holds no plain pointer.
  QPointer<ui::NavigationController> weakNav(nav);
  const auto done = [weakNav] {
    if (weakNav) weakNav->dismissViewControllerAnimated(true);
  };
  preview->navigationItem()->setRightBarButtonItem(
      new ui::BarButtonItem(QStringLiteral("完成"), done));
  host->presentViewController(nav, animated);
  ui::setEscapeAction(preview->view(), done);  // as 完成
  return true;
}

bool DocumentInteractionController::openWith() {
  return DocumentOpener::shared().open(url_.toLocalFile());
}

// ---- DocumentPreviewController ----

DocumentPreviewController::DocumentPreviewController(const QString& path, const QString& title,
                                                     QObject* parent)
    : ui::ViewController(parent), path_(path), title_(title) {}

DocumentPreviewController::~DocumentPreviewController() = default;

namespace {

// The pages of a document in a column (PdfPageColumn), laid out again whenever the width
// changes. Only the pages in view hold a picture: each is asked of the PDF reader as it
// comes into view (a spinner shows in its place meanwhile; at most kMaxRunning pages are
// read at once, the others wait their turn) and dropped as it leaves, together with its
// job when it has not come yet. So a screenful of pages, each within the pixel cap, is
// all that is held, and a page that takes too long or too much shows an error in its
// place while the others still come.
class PdfPagesView : public QScrollArea {
 public:
  static constexpr int kMaxRunning = 2;

  PdfPagesView(const QString& path, const QList<QSizeF>& points, qint64 maxPagePixels,
               const PdfLimits& limits, QWidget* parent)
      : QScrollArea(parent),
        path_(path),
        maxPagePixels_(maxPagePixels),
        limits_(limits),
        points_(points.mid(0, PdfPageColumn::kMaxPages)) {
    setObjectName(QStringLiteral("documentPreviewPages"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    for (int i = 0; i < points_.size(); ++i) {
      auto* page = new QLabel(content);
      page->setObjectName(QStringLiteral("documentPage%1").arg(i));
      page->setAlignment(Qt::AlignCenter);
      page->setWordWrap(true);
      page->hide();
      pages_ << page;
    }
    shown_.resize(pages_.size(), Shown::Nothing);
    setWidget(content);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { showPagesInView(); });
  }

  QList<QImage> images() const {
    QList<QImage> out;
    for (int i = 0; i < pages_.size(); ++i) {
      out << (shown_[i] == Shown::Picture ? pages_[i]->pixmap().toImage() : QImage());
    }
    return out;
  }
  bool isLoading(int i) const { return i >= 0 && i < shown_.size() && shown_[i] == Shown::Loading; }

  // Gives up every page that has not come (the screen is leaving); pictures stay.
  void abandon() {
    // Cleared so that a scroll or a resize while the screen is away asks for nothing.
    active_ = false;
    for (int i = 0; i < pages_.size(); ++i) {
      if (shown_[i] == Shown::Loading) clearPage(i);
    }
  }
  // Asks again for the pages in view (the screen is back).
  void resume() {
    active_ = true;
    showPagesInView();
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QScrollArea::resizeEvent(e);
    const int width = viewport()->width();
    // A change of height alone keeps the layout and the pictures, but can bring more pages into
    // view, so the check below runs either way.
    if (width != laidOutWidth_) layOut(width);
    showPagesInView();
  }

 private:
  // Loading covers both waiting in the queue and being read. Error is left only through a new
  // layout, so a failed page is not asked for again on each scroll.
  enum class Shown { Nothing, Loading, Picture, Error };

  void layOut(int width) {
    laidOutWidth_ = width;
    // Pictures and jobs were made for the old sizes, and errors get another try at the new width.
    for (int i = 0; i < pages_.size(); ++i) clearPage(i);
    // The same cap goes to the layout and, within limits_, to the jobs, so a page placed here is
    // not refused for its size. At width 400 the inner width is 384; with a cap of 384000 pixels a
    // page gets at most 1000 rows.
    column_ = layOutPdfPages(points_, width, maxPagePixels_);
    widget()->resize(width, column_.height);
    for (int i = 0; i < pages_.size(); ++i) {
      QLabel* page = pages_[i];
      if (i >= column_.pages.size()) {
        page->hide();
        continue;
      }
      page->setGeometry(column_.pages[i]);
      page->show();
      if (!column_.drawn[i]) showError(i);
    }
  }

  // Asks for the pages that meet the visible part of the column, drops the others.
  void showPagesInView() {
    if (!active_) return;
    // The view in the column's coordinates: scrolled to 500 in a viewport 600 high it covers 500
    // to 1099, so a page starting at 1100 is not yet asked for.
    const QRect view(0, verticalScrollBar()->value(), viewport()->width(), viewport()->height());
    for (int i = 0; i < column_.pages.size(); ++i) {
      const bool inView = column_.pages[i].intersects(view);
      if (inView && shown_[i] == Shown::Nothing) {
        showLoading(i);
      } else if (!inView && (shown_[i] == Shown::Picture || shown_[i] == Shown::Loading)) {
        // Also takes the page out of the queue or ends its job, which frees a place before
        // startWaiting() fills it.
        clearPage(i);
      }
    }
    startWaiting();
  }

  void startWaiting() {
    // Pages are taken in the order they were queued. With three in view, two start and the third
    // waits until rendered() calls this again.
    while (running_.size() < std::size_t(kMaxRunning) && !waiting_.isEmpty()) {
      const int i = waiting_.takeFirst();
      running_[i] = PdfJob::renderPage(path_, i, column_.pages[i].size(), limits_,
                                       [this, i](const QImage& page) { rendered(i, page); });
    }
  }

  // Comes only while the page's job lives: clearing a page destroys its job, so no late picture
  // lands on a page that was dropped.
  void rendered(int i, const QImage& page) {
    // The job answers from inside itself: it goes once this turn of the loop is over.
    if (auto it = running_.find(i); it != running_.end()) {
      it->second.release()->deleteLater();
      running_.erase(it);
    }
    stopSpinner(i);
    if (page.isNull()) {
      showError(i);
    } else {
      pages_[i]->setPixmap(QPixmap::fromImage(page));
      shown_[i] = Shown::Picture;
    }
    startWaiting();
  }

  void showLoading(int i) {
    QLabel* page = pages_[i];
    ui::setBackgroundColor(page, Qt::white);
    auto* spinner = new ui::ActivityIndicatorView(ui::ActivityIndicatorView::Style::Gray, page);
    spinner->setObjectName(QStringLiteral("documentPageLoading"));
    spinner->adjustSize();
    // Centred on a short page, but at most 120 pixels down on a tall one, so that it shows near
    // the top: height 800 gives 120, height 200 gives 100.
    spinner->move((page->width() - spinner->width()) / 2,
                  std::min(page->height() / 2, 120) - spinner->height() / 2);
    spinner->startAnimating();
    spinner->show();
    shown_[i] = Shown::Loading;
    waiting_ << i;
  }

  void stopSpinner(int i) {
    // Deleted at once rather than later, so a page cleared and asked for again in the same turn
    // has one spinner only.
    for (auto* spinner : pages_[i]->findChildren<ui::ActivityIndicatorView*>()) delete spinner;
  }

  // The page back to nothing: its picture, spinner, job or place in the queue go.
  void clearPage(int i) {
    // Destroying the job hands its program over to be killed without waiting. Each step does
    // nothing when its part is absent, so this works from any state.
    running_.erase(i);
    waiting_.removeAll(i);
    stopSpinner(i);
    pages_[i]->clear();
    shown_[i] = Shown::Nothing;
  }

  void showError(int i) {
    pages_[i]->setText(DocumentPreviewController::kPageErrorText);
    ui::setBackgroundColor(pages_[i], Qt::white);
    shown_[i] = Shown::Error;
  }

  QString path_;
  qint64 maxPagePixels_;
  PdfLimits limits_;
  QList<QSizeF> points_;
  QList<QLabel*> pages_;
  QList<Shown> shown_;
  PdfPageColumn column_;
  int laidOutWidth_ = -1;
  bool active_ = true;
  QList<int> waiting_;
  std::map<int, std::unique_ptr<PdfJob>> running_;
};

}  // namespace

QList<QImage> DocumentPreviewController::renderedPages() const {
  auto* pages = dynamic_cast<PdfPagesView*>(pagesView_);
  return pages ? pages->images() : QList<QImage>();
}

bool DocumentPreviewController::isPageLoading(int i) const {
  auto* pages = dynamic_cast<PdfPagesView*>(pagesView_);
  return pages && pages->isLoading(i);
}

void DocumentPreviewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  navigationItem()->setTitle(title_.isEmpty() ? QFileInfo(path_).fileName() : title_);
  QWidget* root = view();
  ui::setBackgroundColor(root, QColor(230, 230, 230));
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(0, 0, 0, 0);
  // Returns with opening_ still null, which keeps open() from starting a job when the page
  // appears.
  if (QFileInfo(path_).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0) {
    showFileError();
    return;
  }
  auto* spinner = new ui::ActivityIndicatorView(ui::ActivityIndicatorView::Style::Gray);
  spinner->setObjectName(QStringLiteral("documentPreviewLoading"));
  spinner->startAnimating();
  layout->addWidget(spinner, 0, Qt::AlignCenter);
  opening_ = spinner;
  open();
}

void DocumentPreviewController::open() {
  // Does nothing while a job runs, once the pages exist, or when the spinner is gone because
  // opening failed. A spinner without a job means the read was given up on leaving, so it starts
  // again.
  if (sizesJob_ || pagesView_ || !opening_) return;
  sizesJob_ = PdfJob::readSizes(path_, PdfLimits::fromSettings(),
                                [this](const std::optional<PdfJob::Sizes>& sizes) {
                                  // The job answers from inside itself.
                                  sizesJob_.release()->deleteLater();
                                  opened(sizes);
                                });
}

void DocumentPreviewController::opened(const std::optional<PdfJob::Sizes>& sizes) {
  // Its guarded pointer turns null, so open() does not try a file again after it failed.
  delete opening_;
  if (!sizes) {
    showFileError();
    return;
  }
  pageCount_ = sizes->pageCount;
  const PdfLimits limits = PdfLimits::fromSettings();
  pagesView_ = new PdfPagesView(path_, sizes->sizes, limits.maxPagePixels, limits, view());
  view()->layout()->addWidget(pagesView_);
}

void DocumentPreviewController::showFileError() {
  core::Log::info(QStringLiteral("docs"), QStringLiteral("the document cannot be shown"));
  auto* label = new ui::Label(view());
  label->setObjectName(QStringLiteral("documentPreviewEmpty"));
  label->setText(kFileErrorText);
  label->setAlignment(Qt::AlignCenter);
  view()->layout()->addWidget(label);
}

void DocumentPreviewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // The clock over the bar reads on it (a page below with a dark bar left it white over
  // this light one); the style below comes back when the preview goes.
  if (ui::NavigationController* nav = navigationController()) {
    styleBelow_ = ui::Window::statusBarStyle();
    ui::Window::setStatusBarStyle(nav->navigationBar()->statusBarStyleForBar());
  }
  open();
  if (auto* pages = dynamic_cast<PdfPagesView*>(pagesView_)) pages->resume();
}

void DocumentPreviewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  // Emptied as it is used, so the style is put back once for each appearance.
  if (styleBelow_) ui::Window::setStatusBarStyle(*std::exchange(styleBelow_, std::nullopt));
  // Destroying the job drops its answer; the spinner stays up and tells open() that the read is to
  // start over.
  sizesJob_.reset();
  if (auto* pages = dynamic_cast<PdfPagesView*>(pagesView_)) pages->abandon();
}

}  // namespace platform::docs
