#pragma once
// The open-in menu of a stored file, inside the app's window: a sheet from the bottom
// with the file's name, "预览" (a preview page; PDF files through the PDF reader), "用其他应用打开"
// (hands the file to the desktop's viewer through the document opener) and "取消".
// Main thread.
//
//   auto* dic = DocumentInteractionController::interactionControllerWithURL(
//       QUrl::fromLocalFile(path), screen);
//   dic->setDelegate(screen);
//   dic->presentOpenInMenuFromRect_inView_animated(rect, screen->view(), true);

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "platform/docs/PdfPageLayout.h"
#include "platform/docs/PdfReader.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/ViewController.h"

class QScrollArea;

namespace platform::docs {

class DocumentInteractionController;

// Hands a stored file to the desktop's viewer. The default opener asks the desktop
// (QDesktopServices) to open the local file; tests install their own. A service of the
// application context.
class DocumentOpener {
 public:
  using Opener = std::function<bool(const QString& path)>;
  static DocumentOpener& shared();
  void setOpener(Opener opener) { opener_ = std::move(opener); }
  // Only an existing local file is handed on; answers whether the opener took it.
  bool open(const QString& path) const;

 private:
  Opener opener_;
};

class DocumentInteractionDelegate {
 public:
  virtual ~DocumentInteractionDelegate() = default;
  // The screen that presents a preview the user starts from the menu.
  virtual ui::ViewController* documentInteractionControllerViewControllerForPreview(
      DocumentInteractionController& controller) = 0;
};

class DocumentInteractionController : public QObject {
  Q_OBJECT
 public:
  static inline const QString kPreviewTitle = QStringLiteral("预览");
  static inline const QString kOpenWithTitle = QStringLiteral("用其他应用打开");
  static inline const QString kCancelTitle = QStringLiteral("取消");

  // A controller for a local file (`parent` owns it).
  static DocumentInteractionController* interactionControllerWithURL(const QUrl& url,
                                                                     QObject* parent = nullptr);
  explicit DocumentInteractionController(const QUrl& url, QObject* parent = nullptr);
  ~DocumentInteractionController() override;

  QUrl URL() const { return url_; }
  // The name the menu and the preview show: the file's own unless one was set. The type
  // is derived from the file's name ("com.adobe.pdf" for ".pdf" in any case,
  // "public.data" otherwise).
  QString name() const;
  void setName(const QString& name) { name_ = name; }
  QString UTI() const;
  bool isPdf() const;

  void setDelegate(DocumentInteractionDelegate* d) { delegate_ = d; }
  DocumentInteractionDelegate* delegate() const { return delegate_; }

  // Shows the menu in `view`'s window. A phone-sized window shows it as a sheet from the
  // bottom, so `rect` only says where it was asked for. False when the file is missing
  // or there is no window.
  bool presentOpenInMenuFromRect_inView_animated(const QRect& rect, QWidget* view, bool animated);
  void dismissMenuAnimated(bool animated);
  // The menu on show, or none.
  ui::ActionSheet* menu() const { return menu_; }
  // Presents the preview page through the delegate's screen; false without one.
  bool presentPreviewAnimated(bool animated);
  // Hands the file to the document opener.
  bool openWith();

 private:
  QUrl url_;
  QString name_;
  DocumentInteractionDelegate* delegate_ = nullptr;
  QPointer<ui::ActionSheet> menu_;
};

// A page that shows a document: the pages of a PDF file (at most kMaxPages) one under the
// other at the page's width, each within the pixel cap of setting "docs.maxPagePixels"
// (PdfPageLayout.h), under a bar with the file's name and "完成"; anything else says it
// cannot be shown. The file is read by the PDF reading program (PdfReader.h), never in
// this process: a spinner shows until its page sizes are known, then each page in view
// shows a spinner until its picture comes. Only the pages in view are rendered and held;
// a page that cannot be drawn (refused by the reader's limits, or failed) says so in its
// place while the others still show. Work under way is given up when the page leaves the
// screen.
class DocumentPreviewController : public ui::ViewController {
  Q_OBJECT
 public:
  // `title` shows in the bar (the file's name when empty).
  explicit DocumentPreviewController(const QString& path, const QString& title = QString(),
                                     QObject* parent = nullptr);
  ~DocumentPreviewController() override;
  QString path() const { return path_; }
  // The document's page count (0 until it is known, or when it did not load).
  int pageCount() const { return pageCount_; }
  static constexpr int kMaxPages = PdfPageColumn::kMaxPages;
  static inline const QString kPageErrorText = QStringLiteral("无法预览此页");
  static inline const QString kFileErrorText = QStringLiteral("无法预览此文件");
  // The scrolling list of pages (none until the page sizes are known, or when the
  // document did not load).
  QScrollArea* pagesView() const { return pagesView_; }
  // Whether the document is still being opened (its page sizes not yet known).
  bool isOpening() const { return sizesJob_ != nullptr; }
  // One picture per page laid out, in order: the page as rendered while it is in view,
  // a null image while it is not (or is loading, or shows an error).
  QList<QImage> renderedPages() const;
  // Whether page `i` is waiting for its picture (a spinner in its place).
  bool isPageLoading(int i) const;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void open();
  void opened(const std::optional<PdfJob::Sizes>& sizes);
  void showFileError();

  // The status-bar style of the page below, while the preview shows.
  std::optional<ui::StatusBarStyle> styleBelow_;

  QString path_, title_;
  int pageCount_ = 0;
  std::unique_ptr<PdfJob> sizesJob_;
  QPointer<QWidget> opening_;
  QScrollArea* pagesView_ = nullptr;
};

}  // namespace platform::docs
