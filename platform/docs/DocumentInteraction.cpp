#include "platform/docs/DocumentInteraction.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/core/AppContext.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/docs/PdfDocuments.h"
#include "platform/docs/PdfPageLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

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
  dismissMenuAnimated(false);
  auto* sheet =
      new ui::ActionSheet(name(), kCancelTitle, QString(), {kPreviewTitle, kOpenWithTitle});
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
  QPointer<ui::NavigationController> weakNav(nav);
  preview->navigationItem()->setRightBarButtonItem(
      new ui::BarButtonItem(QStringLiteral("完成"), [weakNav] {
        if (weakNav) weakNav->dismissViewControllerAnimated(true);
      }));
  host->presentViewController(nav, animated);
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

int DocumentPreviewController::pageCount() const { return document_ ? document_->pageCount() : 0; }

namespace {

// The pages of a document in a column (PdfPageColumn), laid out again whenever the width
// changes. Only the pages in view hold a picture: each is rendered as it comes into view
// and dropped as it leaves, so a screenful of pages, each within the pixel cap, is all
// that is held. A page that cannot be drawn shows an error in its place.
class PdfPagesView : public QScrollArea {
 public:
  PdfPagesView(PdfFile* document, qint64 maxPagePixels, QWidget* parent)
      : QScrollArea(parent), document_(document), maxPagePixels_(maxPagePixels) {
    setObjectName(QStringLiteral("documentPreviewPages"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    const int pages = std::min(document->pageCount(), PdfPageColumn::kMaxPages);
    for (int i = 0; i < pages; ++i) {
      points_ << document->pagePointSize(i);
      auto* page = new QLabel(content);
      page->setObjectName(QStringLiteral("documentPage%1").arg(i));
      page->setAlignment(Qt::AlignCenter);
      page->setWordWrap(true);
      page->hide();
      pages_ << page;
    }
    shown_.resize(pages, Shown::Nothing);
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

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QScrollArea::resizeEvent(e);
    const int width = viewport()->width();
    if (width != laidOutWidth_) layOut(width);
    showPagesInView();
  }

 private:
  enum class Shown { Nothing, Picture, Error };

  void layOut(int width) {
    laidOutWidth_ = width;
    column_ = layOutPdfPages(points_, width, maxPagePixels_);
    widget()->resize(width, column_.height);
    for (int i = 0; i < pages_.size(); ++i) {
      QLabel* page = pages_[i];
      page->clear();
      shown_[i] = Shown::Nothing;
      if (i >= column_.pages.size()) {
        page->hide();
        continue;
      }
      page->setGeometry(column_.pages[i]);
      page->show();
      if (!column_.drawn[i]) showError(i);
    }
  }

  // Renders the pages that meet the visible part of the column, drops the others.
  void showPagesInView() {
    const QRect view(0, verticalScrollBar()->value(), viewport()->width(), viewport()->height());
    for (int i = 0; i < column_.pages.size(); ++i) {
      const bool inView = column_.pages[i].intersects(view);
      if (inView && shown_[i] == Shown::Nothing) {
        render(i);
      } else if (!inView && shown_[i] == Shown::Picture) {
        pages_[i]->clear();
        shown_[i] = Shown::Nothing;
      }
    }
  }

  void render(int i) {
    const QSize size = column_.pages[i].size();
    const QImage drawn = document_->render(i, size);
    if (drawn.isNull()) {
      core::Log::warn(QStringLiteral("docs"), QStringLiteral("page %1 did not render").arg(i));
      showError(i);
      return;
    }
    // The page's own background is transparent: paper is white.
    QImage paper(size, QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(0, 0, drawn);
    pages_[i]->setPixmap(QPixmap::fromImage(std::move(paper)));
    shown_[i] = Shown::Picture;
  }

  void showError(int i) {
    pages_[i]->setText(DocumentPreviewController::kPageErrorText);
    ui::setBackgroundColor(pages_[i], Qt::white);
    shown_[i] = Shown::Error;
  }

  PdfFile* document_;
  qint64 maxPagePixels_;
  QList<QSizeF> points_;
  QList<QLabel*> pages_;
  QList<Shown> shown_;
  PdfPageColumn column_;
  int laidOutWidth_ = -1;
};

}  // namespace

QList<QImage> DocumentPreviewController::renderedPages() const {
  auto* pages = dynamic_cast<PdfPagesView*>(pagesView_);
  return pages ? pages->images() : QList<QImage>();
}

void DocumentPreviewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  navigationItem()->setTitle(title_.isEmpty() ? QFileInfo(path_).fileName() : title_);
  QWidget* root = view();
  ui::setBackgroundColor(root, QColor(230, 230, 230));
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(0, 0, 0, 0);
  if (QFileInfo(path_).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
    if (PdfDocuments* pdf = PdfDocuments::shared()) document_ = pdf->open(path_);
  }
  if (document_) {
    const qint64 maxPagePixels =
        core::Settings::shared().integer(QStringLiteral("docs.maxPagePixels"), 4'000'000);
    pagesView_ = new PdfPagesView(document_.get(), maxPagePixels, root);
    layout->addWidget(pagesView_);
  } else {
    core::Log::info(QStringLiteral("docs"), QStringLiteral("the document cannot be shown"));
    auto* label = new ui::Label(root);
    label->setObjectName(QStringLiteral("documentPreviewEmpty"));
    label->setText(QStringLiteral("无法预览此文件"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
}

}  // namespace platform::docs
