#pragma once
// Sharing from a screen to WeChat (friend, timeline, favourites), QQ (friend, QZone),
// Weibo or SMS through the share kit, using the share panel (HMShareView). It holds the
// content to share, shows and hides the panel, turns the chosen tile into a share,
// reports the share's states (0 begun, 1 succeeded, 2 failed, 3 cancelled) to its result
// block, logs analytics events and reports the points behaviour of a successful share
// (13, only while logged in).
//
// The kit may report from any thread; every state is handled on the main thread (the
// panel, the progress overlay, the toasts and the result block alike). Main thread.

#include <QImage>
#include <QPointer>
#include <QString>
#include <functional>

#include "HMPlugInBase.h"
#include "HMShareView.h"
#include "platform/kits/ShareKit.h"

class HMPlugInShare : public HMPlugInBase, public HMShareViewDelegate {
  Q_OBJECT
 public:
  using ShareResultBlock = std::function<void(unsigned state)>;

  // initWithViewController: default content and the full panel, hidden.
  explicit HMPlugInShare(platform::ui::ViewController* viewController);
  // initWithViewController_withGroup: group 1 the lite panel, 0 the full one, any other
  // no panel (showing then does nothing).
  HMPlugInShare(platform::ui::ViewController* viewController, int group);
  ~HMPlugInShare() override;

  HMShareView* shareView() const { return shareView_; }
  QString shareTitle() const { return shareTitle_; }
  void setShareTitle(const QString& v) { shareTitle_ = v; }
  QString shareDesc() const { return shareDesc_; }
  void setShareDesc(const QString& v) { shareDesc_ = v; }
  QString shareUrl() const { return shareUrl_; }
  void setShareUrl(const QString& v) { shareUrl_ = v; }
  QString imageUrl() const { return imageUrl_; }
  void setImageUrl(const QString& v) { imageUrl_ = v; }
  QImage shareImage() const { return shareImage_; }
  void setShareImage(const QImage& v) { shareImage_ = v; }
  unsigned contentType() const { return contentType_; }
  void setContentType(unsigned v) { contentType_ = v; }
  ShareResultBlock shareResultBlock() const { return shareResultBlock_; }
  void setShareResultBlock(ShareResultBlock b) { shareResultBlock_ = std::move(b); }

  // When the panel is hidden: into the host's window, shown and sliding in; else nothing.
  void showSharedMenu();
  void showSharedMenuWithBlock(ShareResultBlock block);
  void hideSharedMenu();
  bool isShowing() const;

  // The analytics name of a platform id ("新浪微博" …); empty for other ids.
  static QString platformName(unsigned platform);
  void onStatisticsWithShareType(unsigned platform);
  platform::kits::ShareContent createSharedContent(unsigned platform) const;
  void handleShared(unsigned platform);

  // HMShareViewDelegate
  void onHudClickedWithShareType(unsigned shareType) override;
  void onHudCancelClicked() override;
  void shareViewHided() override;
  void shareViewShowed() override {}

 private:
  void initDatas();
  // `session`: the user's session when the share started (its points are that session's).
  void onShareState(int state, const QVariantMap& errorInfo);
  QWidget* hostView() const;

  QPointer<HMShareView> shareView_;
  QString shareTitle_, shareDesc_, shareUrl_, imageUrl_;
  QImage shareImage_;
  unsigned contentType_ = 0;
  ShareResultBlock shareResultBlock_;
  bool showing_ = false;
};
