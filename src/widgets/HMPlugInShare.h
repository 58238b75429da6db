#pragma once
// The share panel of a screen.
// STAND-IN until the sharing plug-in is built: a hidden panel with the default content
// that shows over the owning screen's window, logs what it would share, and hides again.

#include <QPointer>
#include <QWidget>

#include "HMPlugInBase.h"

class HMPlugInShare : public HMPlugInBase {
  Q_OBJECT
 public:
  // initWithViewController: the panel with its default content, hidden.
  explicit HMPlugInShare(platform::ui::ViewController* viewController);
  ~HMPlugInShare() override;

  // When the panel is hidden: puts it over the owning screen's window and shows it.
  void showSharedMenu();
  void hideSharedMenu();
  QWidget* shareView() const { return shareView_; }

  QString shareTitle() const { return title_; }
  QString shareText() const { return text_; }
  QString shareUrl() const { return url_; }
  QString shareImageName() const { return imageName_; }

 private:
  QPointer<QWidget> shareView_;
  QString title_, text_, url_, imageName_;
};
