#pragma once
// Keeps a view on the four edges of another (a row view in its table cell's content
// view): the view takes the other's bounds now and on every resize. The follower belongs
// to the view.

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

class HMEdgeFollower : public QObject {
 public:
  HMEdgeFollower(QWidget* container, QWidget* view) : QObject(view), view_(view) {
    container->installEventFilter(this);
    view->setGeometry(container->rect());
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Resize && view_) view_->setGeometry(static_cast<QWidget*>(o)->rect());
    return false;
  }

 private:
  QPointer<QWidget> view_;
};
