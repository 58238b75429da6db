#pragma once
// Stands in for the desktop's URL opener while it lives: every address the process hands
// to QDesktopServices::openUrl with one of the given schemes is recorded, and nothing is
// opened. (A web page's link of a scheme the browser engine does not know would reach
// the desktop this way.)

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace platform::ui::testing {

class DesktopOpenings : public QObject {
  Q_OBJECT
 public:
  explicit DesktopOpenings(const QStringList& schemes);
  ~DesktopOpenings() override;

  QList<QUrl> urls;

 public slots:
  void open(const QUrl& url) { urls << url; }

 private:
  QStringList schemes_;
};

}  // namespace platform::ui::testing
