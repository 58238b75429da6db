#include "platform/docs/DocumentInteraction.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/core/AppContext.h"
#include "platform/core/Log.h"
#include "platform/docs/PdfDocuments.h"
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

// The pages of a document, rendered again whenever the width changes.
class PdfPagesView : public QScrollArea {
 public:
  PdfPagesView(PdfFile* document, QWidget* parent) : QScrollArea(parent), document_(document) {
    setObjectName(QStringLiteral("documentPreviewPages"));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    layout_ = new QVBoxLayout(content);
    layout_->setContentsMargins(8, 8, 8, 8);
    layout_->setSpacing(8);
    const int pages = std::min(document->pageCount(), DocumentPreviewController::kMaxPages);
    for (int i = 0; i < pages; ++i) {
      auto* page = new QLabel(content);
      page->setObjectName(QStringLiteral("documentPage%1").arg(i));
      page->setAlignment(Qt::AlignHCenter);
      layout_->addWidget(page);
      pages_ << page;
    }
    layout_->addStretch(1);
    setWidget(content);
  }
  QList<QImage> images() const {
    QList<QImage> out;
    for (QLabel* page : pages_) out << page->pixmap().toImage();
    return out;
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QScrollArea::resizeEvent(e);
    const int width = viewport()->width() - 16;
    if (width <= 0 || width == renderedWidth_) return;
    renderedWidth_ = width;
    for (int i = 0; i < pages_.size(); ++i) {
      const QSizeF points = document_->pagePointSize(i);
      if (points.width() <= 0) continue;
      const QSize size(width, int(width * points.height() / points.width()));
      // The page's own background is transparent: paper is white.
      QImage paper(size, QImage::Format_RGB32);
      paper.fill(Qt::white);
      QPainter(&paper).drawImage(0, 0, document_->render(i, size));
      pages_[i]->setPixmap(QPixmap::fromImage(paper));
      pages_[i]->setFixedHeight(size.height());
    }
  }

 private:
  PdfFile* document_;
  QVBoxLayout* layout_ = nullptr;
  QList<QLabel*> pages_;
  int renderedWidth_ = 0;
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
    pagesView_ = new PdfPagesView(document_.get(), root);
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
