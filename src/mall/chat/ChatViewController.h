#pragma once
// The chat with a followed store: the chat screen on the store's chat account, titled with
// the store's name, a button to the store's detail, the store's and the user's names and
// avatars on the messages (an avatar opens the store's detail or the user's profile), the
// store texts on the long-press menu, big emotions in text rows, failed sends without a
// hint, a swipe back, and the conversation removed when it is left empty.

#include <QPointer>
#include <mutex>

#include "HMStoreAttentionObj.h"
#include "LumoMessageViewController.h"
#include "platform/kits/LocationSource.h"

class HMPlugInBack;

class ChatViewController : public LumoMessageViewController,
                           public LumoMessageViewControllerDelegate,
                           public LumoMessageViewControllerDataSource {
  Q_OBJECT
 public:
  using Model = platform::ui::ChatMessageModelPtr;
  // A single chat with the store's chat account; no screen for a store without one.
  static ChatViewController* initWithAttentionObj_coordinate(
      const HMStoreAttentionObj& attentionObj, const platform::kits::GeoPosition& coordinate);
  ~ChatViewController() override;

  HMStoreAttentionObj attentionObj() const { return attentionObj_; }
  platform::kits::GeoPosition currentCoordinate() const { return currentCoordinate_; }
  HMPlugInBack* plugInBack() const { return plugInBack_; }

  void initNavView();
  void onBackBtnClicked();
  void onMendianDetail();

  // Delegate and data source.
  bool messageViewController_didFailSendingMessageModel_error(
      LumoMessageViewController* vc, const Model& model,
      const platform::kits::ChatError& error) override;
  std::optional<bool> messageViewController_didSelectMessageModel(LumoMessageViewController* vc,
                                                                  const Model& model) override;
  bool messageViewController_didSelectAvatarMessageModel(LumoMessageViewController* vc,
                                                         const Model& model) override;
  platform::ui::TableViewCell* messageViewController_cellForMessageModel(
      LumoMessageViewController* vc, const Model& model) override;
  qreal messageViewController_heightForMessageModel_withCellWidth(LumoMessageViewController* vc,
                                                                  const Model& model,
                                                                  qreal cellWidth) override;
  std::optional<Model> messageViewController_modelForMessage(
      LumoMessageViewController* vc, const platform::kits::ChatMessage& message) override;
  std::optional<bool> messageViewController_canLongPressRowAtIndexPath(
      LumoMessageViewController* vc, platform::ui::IndexPath p) override;
  std::optional<bool> messageViewController_didLongPressRowAtIndexPath(
      LumoMessageViewController* vc, platform::ui::IndexPath p) override;

  void _showMenuViewController_andIndexPath_messageType(QWidget* bubble, platform::ui::IndexPath p,
                                                        int messageType) override;
  void copyMenuAction() override;
  void deleteMenuAction() override;

  // The chat account's session ended elsewhere: a movie capture of the picker would stop
  // (the picker here shows pictures only).
  void didLoginFromOtherDevice() override;
  void didRemovedFromServer() override;

  // Whether an account is the store's (as stored or in lower case).
  bool isStoreAccount(const QString& account) const;

 protected:
  ChatViewController(const HMStoreAttentionObj& attentionObj,
                     const platform::kits::GeoPosition& coordinate, QObject* parent = nullptr);
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  void takeUserSnapshot();
  HMStoreAttentionObj attentionObj_;
  platform::kits::GeoPosition currentCoordinate_;
  QPointer<HMPlugInBack> plugInBack_;
  // The user's avatar and name as the models get them (read on the message queue).
  mutable std::mutex userMutex_;
  QImage userAvatar_;
  QString userAvatarUrl_;
  QString userNickname_;
};
