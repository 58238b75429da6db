/*
 * Paints a page's load progress as a partly filled strip and moves that strip between the page's
 * own view and the navigation bar. Progress can be set in either place, but the strip shows only
 * inside the bar. Attaching replays the stored value, so a load that began earlier appears at
 * once.
 */
#include "HMWebProgressLine.h"

#include <QEvent>
#include <QPainter>

#include "platform/ui/Navigation.h"
#include "platform/ui/ViewController.h"

using platform::ui::NavigationBar;

HMWebProgressLine::HMWebProgressLine(platform::ui::ViewController* page)
    : QWidget(page->view()), page_(page) {
  setObjectName(QStringLiteral("webProgressLine"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

void HMWebProgressLine::setProgress(double progress) {
  progress_ = qBound(0.0, progress, 1.0);
  setVisible(isInBar() && progress_ > 0 && progress_ < 1);
  update();
}

bool HMWebProgressLine::isInBar() const { return qobject_cast<NavigationBar*>(parentWidget()); }

void HMWebProgressLine::attachToBar() {
  platform::ui::NavigationController* nav = page_ ? page_->navigationController() : nullptr;
  if (!nav) return;
  NavigationBar* bar = nav->navigationBar();
  if (parentWidget() != bar) {
    setParent(bar);
    bar->installEventFilter(this);
  }
  place();
  raise();
  setProgress(progress_);
}

void HMWebProgressLine::detachFromBar() {
  if (!isInBar() || !page_) return;
  // The filter goes while the bar is still the parent; after setParent, parentWidget() would name
  // the page's view instead.
  parentWidget()->removeEventFilter(this);
  setParent(page_->view());
  hide();
}

void HMWebProgressLine::place() {
  // A bar 44 high puts the line at y 42.
  if (QWidget* bar = parentWidget()) setGeometry(0, bar->height() - kHeight, bar->width(), kHeight);
}

bool HMWebProgressLine::eventFilter(QObject* watched, QEvent* e) {
  if (watched == parentWidget() && e->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, e);
}

void HMWebProgressLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const double grey = 179.0 / 256.0;
  p.fillRect(QRectF(0, 0, width() * progress_, height()), QColor::fromRgbF(grey, grey, grey));
}
