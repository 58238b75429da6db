#pragma once

#include <QWidget>

// A slide-show pad: a rightward swipe turns the TV's slide show a page forward, a
// leftward one a page back.
class ZEVDgPPTRemote : public QWidget {
  Q_OBJECT
 public:
  explicit ZEVDgPPTRemote(const QRect& frame, QWidget* parent = nullptr);
  void handelSwip(int direction);
};
