/*
 * Shows the conversation with one store on top of the kit's message screen. The base class keeps
 * the message list and calls back into the hooks here for sender details, text cells and their
 * heights, taps, long presses and failed sends. The hooks tell the store from the user by account,
 * taking the store's name and picture from attentionObj_ and the user's from a snapshot guarded by
 * userMutex_. The snapshot is taken at construction and again on every appearance, before messages
 * are turned into models. Leaving by button or by gesture runs through onBackBtnClicked.
 */
#include "ChatViewController.h"

#include "ACLanguageUtil.h"
#include "CustomMessageCell.h"
#include "HMPlugInBack.h"
#include "HMProfilePageMaker.h"
#include "HMRefreshTexts.h"
#include "HMStoreDetailVC.h"
#include "HMStoreScreens.h"
#include "HMUserData.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/Control.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using platform::kits::ChatDeliveryState;
using platform::kits::ChatKit;
using platform::kits::ChatMessageBody;

namespace {
QString chatText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}
}  // namespace

ChatViewController* ChatViewController::initWithAttentionObj_coordinate(
    const HMStoreAttentionObj& attentionObj, const platform::kits::GeoPosition& coordinate) {
  // Without a chat account there is nobody to talk to, so no screen is made; the caller has to
  // check for null.
  if (attentionObj.im_account().isEmpty()) return nullptr;
  return new ChatViewController(attentionObj, coordinate);
}

ChatViewController::ChatViewController(const HMStoreAttentionObj& attentionObj,
                                       const platform::kits::GeoPosition& coordinate,
                                       QObject* parent)
    : LumoMessageViewController(attentionObj.im_account(), 0, parent),
      attentionObj_(attentionObj),
      currentCoordinate_(coordinate) {
  takeUserSnapshot();
}

ChatViewController::~ChatViewController() {
  // The queue calls this screen's hooks: it stops before they go.
  stopMessageQueue();
  if (plugInBack_) {
    plugInBack_->removeBackGesture();
    plugInBack_->deleteLater();
  }
}

// The model hook can be called from the message queue, so it reads these copies under the lock
// instead of asking HMUserData itself. All three are replaced under one lock, so a model never
// mixes the old name with the new picture.
void ChatViewController::takeUserSnapshot() {
  const HMUserData& user = HMUserData::sharedInstance();
  std::lock_guard<std::mutex> lock(userMutex_);
  userAvatar_ = user.sh_Avatar();
  userAvatarUrl_ = user.sh_avatarUrl();
  userNickname_ = user.sh_Nickname();
}

bool ChatViewController::isStoreAccount(const QString& account) const {
  const QString store = attentionObj_.im_account();
  // The sender may carry the account in lower case: a stored Shop01 matches Shop01 and shop01, but
  // not SHOP01. An empty account never counts as the store.
  return !account.isEmpty() && (account == store || account == store.toLower());
}

void ChatViewController::viewDidLoad() {
  LumoMessageViewController::viewDidLoad();
  setShowRefreshHeader(true);
  // The kit's header speaks English: its texts come from the language tables.
  HMRefreshTexts::localize(qobject_cast<RefreshStateHeader*>(refreshHeader()));
  // The hooks and the cell style have to be in place before tableViewDidTriggerHeaderRefresh
  // below, or messages it brings in could be built without them.
  setDelegate(static_cast<LumoMessageViewControllerDelegate*>(this));
  setDataSource(static_cast<LumoMessageViewControllerDataSource*>(this));
  // This style object is shared, so the values hold for every chat screen that reads it and not
  // just for this one.
  ChatCellStyle& style = ChatCellStyle::shared();
  style.sendBubbleBackgroundImage = Image::named(QStringLiteral("chat_sender_bg"));
  style.sendBubbleLeftCap = 5;
  style.sendBubbleTopCap = 35;
  style.recvBubbleBackgroundImage = Image::named(QStringLiteral("chat_receiver_bg"));
  style.recvBubbleLeftCap = 35;
  style.recvBubbleTopCap = 35;
  style.avatarSize = 40;
  style.avatarCornerRadius = 20;
  initNavView();
  tableViewDidTriggerHeaderRefresh();
  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));
}

void ChatViewController::initNavView() {
  QPointer<ChatViewController> self(this);
  // The navigation item keeps this callback, so it holds a guarded pointer and does nothing once
  // the screen is gone.
  HMStoreScreens::setUpNavigation(this, attentionObj_.shop_name(), [self] {
    if (self) self->onBackBtnClicked();
  });
  auto* detail = new Button();
  detail->setObjectName(QStringLiteral("storeChatDetail"));
  setTag(detail, 101);
  detail->resize(60, 40);
  detail->setTitle(chatText("STORE_CHAT_DETAIL"), StateNormal);
  detail->setTitleColor(Qt::white, StateNormal);
  // With this as the context object, Qt drops the connection when the screen is destroyed, so the
  // plain this in the lambda is not called afterwards.
  connect(detail, &Control::touchUpInside, this, [this] { onMendianDetail(); });
  navigationItem()->setRightBarButtonItem(new BarButtonItem(detail, navigationItem()));
}

void ChatViewController::viewDidAppear(bool animated) {
  // Taken again on each appearance, so a name or picture changed on a page opened from here
  // reaches the models built from now on. Models already built keep their values.
  takeUserSnapshot();
  LumoMessageViewController::viewDidAppear(animated);
  HMStoreScreens::applyBarColors(this);
  // viewDidDisappear takes the gesture off but keeps the object, so each new appearance first
  // disposes of the old one. Skipping this would leave one more helper behind on every return to
  // the screen.
  if (plugInBack_) {
    plugInBack_->removeBackGesture();
    plugInBack_->deleteLater();
  }
  plugInBack_ = new HMPlugInBack(this);
  QPointer<ChatViewController> self(this);
  plugInBack_->addBackGestureWithBlock([self] {
    if (self) self->onBackBtnClicked();
  });
}

void ChatViewController::viewDidDisappear(bool animated) {
  LumoMessageViewController::viewDidDisappear(animated);
  if (plugInBack_) plugInBack_->removeBackGesture();
}

void ChatViewController::onBackBtnClicked() {
  ChatKit& kit = ChatKit::shared();
  // A conversation opened but never written in is removed, provided deleteConversationIfNull is
  // set; one that has a latest message is kept.
  if (deleteConversationIfNull && !kit.latestMessage(chatter())) {
    kit.removeConversation(chatter(), false);
  }
  if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void ChatViewController::onMendianDetail() {
  NavigationController* nav = navigationController();
  // Checked before the detail page is created, because without a presenter nothing would take
  // ownership of it.
  if (!nav) return;
  auto* detail = new HMStoreDetailVC(attentionObj_.shop_code(), currentCoordinate_);
  nav->presentViewController(new NavigationController(detail), true);
}

std::optional<LumoMessageViewController::Model>
ChatViewController::messageViewController_modelForMessage(
    LumoMessageViewController*, const platform::kits::ChatMessage& message) {
  auto model = std::make_shared<ChatMessageModel>(message);
  // Each message not sent from the store's account gets the user's details, so there is no third
  // kind of sender. Only that branch takes the lock, as attentionObj_ is not part of the snapshot.
  if (isStoreAccount(message.from)) {
    model->avatarImageName = QStringLiteral("user");
    model->avatarURLPath = attentionObj_.avatar_url();
    model->nickname = attentionObj_.shop_name();
  } else {
    std::lock_guard<std::mutex> lock(userMutex_);
    model->avatarImage = userAvatar_;
    model->avatarImageName = QStringLiteral("user");
    model->avatarURLPath = userAvatarUrl_;
    model->nickname = userNickname_;
  }
  model->failImageName = QStringLiteral("user");
  return model;
}

bool ChatViewController::messageViewController_didSelectAvatarMessageModel(
    LumoMessageViewController*, const Model& model) {
  if (!model) return true;
  const platform::kits::ChatMessage& m = model->message;
  if (isStoreAccount(m.from)) {
    onMendianDetail();
    return true;
  }
  const QString own = HMUserData::sharedInstance().sh_hx_account();
  if (!own.isEmpty() && (m.to == own || m.from == own.toLower())) {
    auto& maker = HMProfilePageMaker::shared();
    ViewController* profile = maker.make ? maker.make() : nullptr;
    NavigationController* nav = navigationController();
    if (profile && nav) nav->pushViewController(profile, true);
  }
  return true;
}

std::optional<bool> ChatViewController::messageViewController_didSelectMessageModel(
    LumoMessageViewController*, const Model&) {
  // This is an optional that holds false, which the caller can tell from an empty one.
  return false;
}

TableViewCell* ChatViewController::messageViewController_cellForMessageModel(
    LumoMessageViewController*, const Model& model) {
  // Only text messages get a custom cell. The height hook makes the same test and returns 0 for
  // the others, so the two conditions must change together or a row's height would no longer
  // belong to its cell.
  if (!model || model->bodyType != ChatMessageBody::Text) return nullptr;
  const QString id = CustomMessageCell::cellIdentifierWithModel(model);
  auto* cell = qobject_cast<CustomMessageCell*>(tableView()->dequeueReusableCellWithIdentifier(id));
  // The cast also gives null when nothing was recycled or the cell is of another class. The model
  // is set below for new and recycled cells alike; otherwise a recycled one would still show its
  // former message.
  if (!cell) {
    cell = new CustomMessageCell(id, model);
    cell->selectionStyle = CellSelectionStyle::None;
  }
  cell->setModel(model);
  return cell;
}

qreal ChatViewController::messageViewController_heightForMessageModel_withCellWidth(
    LumoMessageViewController*, const Model& model, qreal cellWidth) {
  if (!model || model->bodyType != ChatMessageBody::Text) return 0;
  return CustomMessageCell::cellHeightWithModel(model, cellWidth);
}

std::optional<bool> ChatViewController::messageViewController_canLongPressRowAtIndexPath(
    LumoMessageViewController*, IndexPath) {
  return true;
}

std::optional<bool> ChatViewController::messageViewController_didLongPressRowAtIndexPath(
    LumoMessageViewController*, IndexPath p) {
  // Time rows are turned away before the code below reads the row's model to get the body type.
  if (p.row < 0 || p.row >= dataArray.size() || dataArray.at(p.row).isTime()) return true;
  auto* cell = qobject_cast<ChatMessageCell*>(tableView()->cellForRowAtIndexPath(p));
  if (!cell) return true;
  cell->setFocus();
  // The path is stored before the menu opens because copyMenuAction and deleteMenuAction take no
  // argument that would tell them which row was pressed.
  setMenuIndexPath(p);
  _showMenuViewController_andIndexPath_messageType(cell->bubbleView(), p,
                                                   dataArray.at(p.row).model->bodyType);
  return true;
}

void ChatViewController::_showMenuViewController_andIndexPath_messageType(QWidget* bubble,
                                                                          IndexPath,
                                                                          int messageType) {
  QPointer<ChatViewController> self(this);
  const EditMenuItem remove{chatText("STORE_CHAT_DELETE"), [self] {
                              if (self) self->deleteMenuAction();
                            }};
  const EditMenuItem copy{chatText("STORE_CHAT_COPY"), [self] {
                            if (self) self->copyMenuAction();
                          }};
  auto& menu = menuController();
  // Copy is offered for text only; for other message types the menu holds just the delete item.
  menu.setMenuItems(messageType == ChatMessageBody::Text ? QList<EditMenuItem>{copy, remove}
                                                         : QList<EditMenuItem>{remove});
  // geometry() is measured in the parent's coordinates, so the parent goes along as the reference
  // widget. Passing the bubble itself would shift the menu by the bubble's own position.
  if (bubble) menu.setTargetRect(bubble->geometry(), bubble->parentWidget());
  menu.setMenuVisible(true, true);
}

void ChatViewController::copyMenuAction() { LumoMessageViewController::copyMenuAction(); }

void ChatViewController::deleteMenuAction() { LumoMessageViewController::deleteMenuAction(); }

bool ChatViewController::messageViewController_didFailSendingMessageModel_error(
    LumoMessageViewController*, const Model& model, const platform::kits::ChatError&) {
  if (!model) return true;
  const int row = rowOfMessageId(model->messageId());
  if (row < 0) return true;
  // The state is written to the model held in dataArray, found by message id, because the model
  // passed in need not be the same object.
  dataArray.at(row).model->message.deliveryState = ChatDeliveryState::Failed;
  QPointer<ChatViewController> self(this);
  const QString id = model->messageId();
  platform::core::mainQueue()->async([self, id] {
    if (!self) return;
    // The row is looked up again since the list can change before this block runs. If the message
    // was in row 8 and one row was inserted above it meanwhile, row 9 is reloaded; if it was
    // deleted, nothing is.
    const int r = self->rowOfMessageId(id);
    if (r >= 0) self->tableView()->reloadRowsAtIndexPaths({{0, r}}, RowAnimation::None);
  });
  return true;
}

void ChatViewController::didLoginFromOtherDevice() {}

void ChatViewController::didRemovedFromServer() {}
