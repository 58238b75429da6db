#pragma once
// The back, home and menu keys of the remote's direction page: three equal buttons with
// thin separators; each sends its TV key itself. Main thread.

#include <QWidget>

#include "ZEVAlphaButton.h"

class ZEVRemoteMenuBar : public QWidget {
  Q_OBJECT
 public:
  explicit ZEVRemoteMenuBar(const QRect& frame, QWidget* parent = nullptr);

  void returnBtnClick();
  void homeBtnClick();
  void menuBtnClick();

  ZEVAlphaButton* m_backBtn() const { return backBtn_; }
  ZEVAlphaButton* m_homeBtn() const { return homeBtn_; }
  ZEVAlphaButton* m_menuBtn() const { return menuBtn_; }

 private:
  ZEVAlphaButton* backBtn_;
  ZEVAlphaButton* homeBtn_;
  ZEVAlphaButton* menuBtn_;
};
