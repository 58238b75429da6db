#pragma once
// One message of a store near the user: the store's avatar (a button) and name, the text
// with its links, the picture grid and the release time, laid out from the top down; the
// cell's height is the time's bottom plus 15. A tap on the avatar or on a link goes to
// the delegate (held weakly); without one it does nothing.

#include <QPointer>

#include "HMStoreNearbyMsg.h"
#include "SDWeiXinPhotoContainerView.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LinkLabel.h"
#include "platform/ui/LowestViewLayout.h"
#include "platform/ui/TableView.h"

class HMNearbyMsgCell;

class HMNearbyMsgCellDelegate {
 public:
  virtual ~HMNearbyMsgCellDelegate() = default;
  // The avatar was tapped.
  virtual void shouldEnterStoreDetailForCell(HMNearbyMsgCell* cell) { (void)cell; }
  // A link of the text was tapped.
  virtual void shouldEnterWebViewForCell_withURL(HMNearbyMsgCell* cell, const QUrl& url) {
    (void)cell;
    (void)url;
  }
};

class HMNearbyMsgCell : public platform::ui::TableViewCell, public platform::ui::LowestViewCell {
  Q_OBJECT
 public:
  static constexpr int kMargin = 10;
  static constexpr int kAvatarTop = 15;
  static constexpr int kAvatarSide = 50;
  static constexpr int kNameHeight = 18;
  static constexpr int kNameMaxWidth = 300;
  static constexpr int kBottomMargin = 15;

  HMNearbyMsgCell(platform::ui::TableViewCellStyle style, const QString& reuseIdentifier,
                  QWidget* parent = nullptr);

  platform::ui::Button* storeAvatar() const { return storeAvatar_; }
  platform::ui::Label* storeName() const { return storeName_; }
  platform::ui::LinkLabel* msgSummary() const { return msgSummary_; }
  SDWeiXinPhotoContainerView* picContainerView() const { return picContainerView_; }
  platform::ui::Label* timeStamp() const { return timeStamp_; }
  platform::ui::ImageView* separator() const { return separator_; }

  const HMStoreNearbyMsg& model() const { return model_; }
  void setModel(const HMStoreNearbyMsg& model);

  HMNearbyMsgCellDelegate* delegate() const { return delegate_.get(); }
  // The delegate must be a QObject (a screen).
  void setDelegate(HMNearbyMsgCellDelegate* d) { delegate_.set(d); }

  // Off for a cell that only measures rows: it loads no pictures.
  void setLoadsImages(bool on);

  void shouldEnterStoreDetail();

  // LowestViewCell
  void layoutForWidth(qreal width) override;
  qreal heightForWidth(qreal width) override { return autoHeightForWidth(width); }

 protected:
  void layoutSubviews() override;

 private:
  void setupViews();
  void onLinkTapped(const QUrl& url);

  QPointer<platform::ui::Button> storeAvatar_;
  QPointer<platform::ui::Label> storeName_;
  QPointer<platform::ui::LinkLabel> msgSummary_;
  QPointer<SDWeiXinPhotoContainerView> picContainerView_;
  QPointer<platform::ui::Label> timeStamp_;
  QPointer<platform::ui::ImageView> separator_;
  HMStoreNearbyMsg model_;
  platform::core::WeakDelegate<HMNearbyMsgCellDelegate> delegate_;
  bool loadsImages_ = true;
};
