// The PDF plugin: PdfDocuments on Qt PDF. Loaded by the first document preview
// (platform/docs/DocumentInteraction.cpp); links Qt alone (platform/docs/PdfDocuments.h).

#include <QPdfDocument>
#include <QtPlugin>

#include "platform/docs/PdfDocuments.h"

namespace hc_pdf {

using platform::docs::PdfFile;

// Opens PDF files with Qt PDF and gives out their page sizes and images. Documents::open lets
// through only a loaded document with at least one page, so each QtPdfFile it makes wraps a ready
// one, owns it and passes calls straight on. Page indexes count from 0 and are not checked here.
class QtPdfFile : public PdfFile {
 public:
  explicit QtPdfFile(std::unique_ptr<QPdfDocument> document) : document_(std::move(document)) {}
  int pageCount() const override { return document_->pageCount(); }
  QSizeF pagePointSize(int index) const override { return document_->pagePointSize(index); }
  QImage render(int index, const QSize& size) override { return document_->render(index, size); }

 private:
  std::unique_ptr<QPdfDocument> document_;
};

class Documents : public QObject, public platform::docs::PdfDocuments {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID HC_PDF_DOCUMENTS_IID)
  Q_INTERFACES(platform::docs::PdfDocuments)

 public:
  std::unique_ptr<PdfFile> open(const QString& path) override {
    auto document = std::make_unique<QPdfDocument>();
    document->load(path);
    // load() has finished with a local file when it returns, so the status is final here. A
    // missing, damaged or password-protected file ends as null.
    if (document->status() != QPdfDocument::Status::Ready || document->pageCount() <= 0) {
      return nullptr;
    }
    return std::make_unique<QtPdfFile>(std::move(document));
  }
};

}  // namespace hc_pdf

#include "PdfPlugin.moc"
