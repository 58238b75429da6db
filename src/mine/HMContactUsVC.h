#pragma once
// The people behind the app as a wheel of member cards (our own Team.json of the
// application's resources: an object whose values are the members, each with
// "user_pic", "nickname", "position" and "position_en"), the contact picture under the
// wheel on screens at least 568 pt high, and two legal lines at the bottom. Cards carry a
// faded reflection; tapping one changes nothing and the wheel never idles.

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include "HMMoreChildBase.h"
#include "HMWheelView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class HMContactUsVC : public HMMoreThirdBase, public HMWheelViewDelegate {
  Q_OBJECT
 public:
  // The organisation's own legal line.
  static constexpr const char* kLegalLine = "Home Companion · all rights reserved";

  explicit HMContactUsVC(QObject* parent = nullptr);

  // The members, read on first use.
  const QJsonArray& teamInfoArray();
  QJsonObject userInfo() const { return userInfo_; }
  HMWheelView* wheelView() const { return wheelView_; }
  platform::ui::ImageView* contactPicture() const { return contactPicture_; }

  unsigned numberOfImagesOfWheelView(HMWheelView* wheel) override;
  QWidget* wheelView_viewAtIndex(HMWheelView* wheel, unsigned index) override;
  float rowWidthInWheelView(HMWheelView* wheel) override;
  float rowHeightInWheelView(HMWheelView* wheel) override;
  void wheelView_didSelectedAtIndex(HMWheelView* wheel, unsigned index) override;
  bool wheelView_shouldEnterIdleStateAtIndex_animated(HMWheelView* wheel, unsigned index,
                                                      bool* animated) override;
  QWidget* wheelView_idleStateViewAtIndex(HMWheelView* wheel, unsigned index) override;
  void wheelView_didStartIdleStateAtIndex(HMWheelView* wheel, unsigned index) override;

 protected:
  void viewDidLoad() override;

 private:
  QPointer<HMWheelView> wheelView_;
  QPointer<platform::ui::ImageView> contactPicture_;
  std::optional<QJsonArray> teamInfoArray_;
  QJsonObject userInfo_;
};
