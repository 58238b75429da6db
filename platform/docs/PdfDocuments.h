#pragma once
// PDF reading behind the document preview: Qt PDF (and the PDF engine it brings), in the
// plugin "hc_pdf" (platform/plugins/pdf), loaded with the first preview, so the launch
// maps none of it. This interface is all the two sides share: plain C++ and Qt types, so
// the plugin links Qt alone. Main thread.

#include <QImage>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <memory>

namespace platform::docs {

// One opened PDF file.
class PdfFile {
 public:
  virtual ~PdfFile() = default;
  virtual int pageCount() const = 0;
  // Page `index`'s size in points (empty for a page that is not there).
  virtual QSizeF pagePointSize(int index) const = 0;
  // Page `index` drawn at `size`, on a transparent background.
  virtual QImage render(int index, const QSize& size) = 0;
};

class PdfDocuments {
 public:
  // The plugin's reader, loaded on the first call; null where the plugin is missing
  // (logged).
  static PdfDocuments* shared();

  virtual ~PdfDocuments() = default;
  // The PDF file at `path`; null when it does not open or has no page.
  virtual std::unique_ptr<PdfFile> open(const QString& path) = 0;
};

}  // namespace platform::docs

#define HC_PDF_DOCUMENTS_IID "home.companion.platform.PdfDocuments/1"
Q_DECLARE_INTERFACE(platform::docs::PdfDocuments, HC_PDF_DOCUMENTS_IID)
