#pragma once
// The function bar along the bottom of the TV remote screen. The upper row holds one
// button per tag of `m_dataSource`; volume, mode, definition and display grow the bar
// upwards by one row and show a lower row beneath (mute and volume slider, mode
// buttons, definition buttons, display buttons). The bar sends mute, definition and
// display commands itself and reports everything else to its delegate, the host
// screen. An episode panel exists for a caller to come. Main thread.

#include <QList>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include "ZEVAlphaButton.h"
#include "ZEVMediaEpisodeMode.h"
#include "ZEVRemoteBtnView.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/ScrollView.h"

class ZEVHud;
class ZEVRemoteButtomBar;

class ZEVRemoteButtomBarDelegate {
 public:
  virtual ~ZEVRemoteButtomBarDelegate() = default;
  virtual void upperBtnClickCallBack(int tag) {}
  virtual void lowerBtnClickCallBack(int tag) {}
  // Phase 0 while dragging, 1 on release inside, 2 on cancel.
  virtual void volumeSlider_slider(int phase, platform::ui::Slider* slider) {}
  // None for the "更多" button.
  virtual void remoteButtomBar_clickDramaWithModel(ZEVRemoteButtomBar* bar,
                                                   const ZEVMediaEpisodeMode* episode) {}
};

class ZEVRemoteButtomBar : public QWidget, public ZEVRemoteBtnViewDelegate {
  Q_OBJECT
 public:
  enum Tag {
    kVolume = 10000,
    kVoice = 10001,
    kMode = 10002,
    kStandby = 10003,
    kDefinition = 10004,
    kEpisode = 10005,
    kMouse = 10006,
    kMotion = 10007,
    kDirection = 10008,
    kFilm = 10009,
    kStop = 10013,
    kBack = 10014,
    kDisplay = 10015,
    kAutoPush = 10016,
    kRotate = 10017,
    kCloseApp = 10018,
    kPowerOff = 10019,
  };
  static constexpr qint64 kMoveMs = 200;
  static constexpr const char* kLastModelKey = "remote_lasted_model";

  // The frame's height is the row height.
  explicit ZEVRemoteButtomBar(const QRect& frame, QWidget* parent = nullptr);

  void reload();
  void resetUpperViewBtns();
  void clearUpperViewSubViews();
  void resetLowerView(int tag);
  void clearAllLower();
  void clearLowerControls(int tag);
  void initVolumeControls();
  void initModelControls();
  QString getModleTitleWithType(int tag) const;
  void moveButtomViewWithTag(int tag);
  void closeUpperView();
  bool getUpperIsOpen() const;
  void remoteBtnViewClick(ZEVRemoteBtnView* button) override;
  void muteBtnClick();
  void modelBtnClick(ZEVAlphaButton* button);
  void definitionBtnClick(ZEVAlphaButton* button);
  void displayBtnClick(ZEVAlphaButton* button);
  void dramaBtnClick(ZEVAlphaButton* button);
  void volumUpdateSlider();
  void volumUpdateSliderEnd();
  void volumUpdateSliderCancel();
  void actionSheet_clickedButtonAtIndex(platform::ui::ActionSheet* sheet, int index);
  void refreshDramaViewWithData(const QList<ZEVMediaEpisodeMode>& episodes);
  void changeTitle_key(const QString& title, int tag);

  platform::ui::Slider* m_volumSlider() const { return volumSlider_; }
  ZEVAlphaButton* m_muteBtn() const { return muteBtn_; }
  QList<int>& m_dataSource() { return dataSource_; }
  void setM_dataSource(const QList<int>& tags) { dataSource_ = tags; }
  QStringList& m_definitionSource() { return definitionSource_; }
  void setM_definitionSource(const QStringList& names) { definitionSource_ = names; }
  QString m_curDefinition() const { return curDefinition_; }
  void setM_curDefinition(const QString& d) { curDefinition_ = d; }
  QVariantMap& m_displaySource() { return displaySource_; }
  void setM_displaySource(const QVariantMap& m) { displaySource_ = m; }
  QString m_curDisplay() const { return curDisplay_; }
  int m_preUpperTag() const { return preUpperTag_; }
  void setM_preUpperTag(int t) { preUpperTag_ = t; }
  QRect m_rect() const { return rect_; }
  const QMap<int, QString>& m_titleDic() const { return titleDic_; }
  const QList<int>& arrayModel() const { return _arrayModel; }
  int currentModel() const { return _currentModel; }
  void setCurrentModel(int m) { _currentModel = m; }
  bool m_isOpen() const { return isOpen_; }
  ZEVHud* m_hud() const { return hud_; }
  float m_curVolum() const { return curVolum_; }
  QList<ZEVMediaEpisodeMode>& m_dramaSource() { return _m_dramaSource; }
  void setM_dramaSource(const QList<ZEVMediaEpisodeMode>& l) { _m_dramaSource = l; }
  QString m_currentEpisode() const { return _m_currentEpisode; }
  void setM_currentEpisode(const QString& e) { _m_currentEpisode = e; }

  platform::ui::ScrollView* m_upperScrollView() const { return upperScroll_; }
  platform::ui::ScrollView* m_lowerScrollView() const { return lowerScroll_; }
  platform::ui::ScrollView* m_dramaScrollView() const { return dramaScroll_; }
  QWidget* upperContainer() const { return upperContainer_; }
  // The upper row's buttons in order, and the lower row's choice buttons.
  QList<ZEVRemoteBtnView*> upperButtons() const;
  QList<ZEVAlphaButton*> lowerButtons() const;
  // The power-off question while it is on screen.
  platform::ui::ActionSheet* powerSheet() const { return sheet_; }

  ZEVRemoteButtomBarDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(ZEVRemoteButtomBarDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<ZEVRemoteButtomBarDelegate>& d) { delegate_.set(d); }

 private:
  int rowHeight() const { return rect_.height(); }
  static int screenWidth();
  void animateRows(const QRect& barFrame, const QRect& upper, const QRect& lower,
                   std::function<void()> done = {});
  // A choice button of the lower row made for the row of `kind` (kMode, kDefinition or
  // kDisplay).
  ZEVAlphaButton* makeChoice(int index, int count, const QString& title, int kind);
  QStringList displayTitles(QStringList* keys);
  // Removes every choice button made for the row of `kind`, whatever the lists hold now.
  void removeChoicesOf(int kind);

  platform::ui::ScrollView* upperScroll_;
  platform::ui::ScrollView* lowerScroll_;
  platform::ui::ScrollView* dramaScroll_ = nullptr;
  QWidget* upperContainer_;
  platform::ui::Slider* volumSlider_ = nullptr;
  ZEVAlphaButton* muteBtn_ = nullptr;
  QList<int> dataSource_;
  QStringList definitionSource_;
  QString curDefinition_ = QStringLiteral("");
  QVariantMap displaySource_;
  QString curDisplay_;
  int preUpperTag_ = 0;
  QRect rect_;
  QMap<int, QString> titleDic_;
  QList<int> _arrayModel;
  int _currentModel = 0;
  platform::core::WeakDelegate<ZEVRemoteButtomBarDelegate> delegate_;
  bool isOpen_ = false;
  ZEVHud* hud_;
  float curVolum_ = 0;
  QList<ZEVMediaEpisodeMode> _m_dramaSource;
  QString _m_currentEpisode;
  QPointer<platform::ui::ActionSheet> sheet_;
};
