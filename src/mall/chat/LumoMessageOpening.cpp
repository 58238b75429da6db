/*
 * Answers long presses and taps on the chat's rows. A long press asks the data source, remembers
 * the message and shows the menu, whose actions find the row again by message id. A tap goes to
 * the delegate first and then to a handler for the body type. Pictures and videos not yet on the
 * device pass through fetchAttachmentThen, which hands the fetched path to the same opener a local
 * file uses. Pictures, videos and voices are opened only after isKitAttachment accepts their path.
 */
#include <QFileInfo>

#include "HMStoreScreens.h"
#include "LumoMessageInternals.h"
#include "LumoMessageViewController.h"
#include "platform/core/AppPaths.h"
#include "platform/media/AudioRoute.h"
#include "platform/media/QueuePlayer.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/PictureDecoder.h"
#include "platform/ui/PictureReader.h"

using namespace lumo_message;
using namespace platform::ui;

// ---- Menu

EditMenu& LumoMessageViewController::menuController() const { return EditMenu::shared(); }

void LumoMessageViewController::handleLongPress(GestureRecognizer& recognizer) {
  // A long press goes on reporting states while the finger stays down, so acting on Began alone
  // opens the menu once. The row is then looked up in the content view's coordinates.
  if (recognizer.state() != GestureState::Began || dataArray.isEmpty()) return;
  TableView* t = tableView();
  const QPointF at = recognizer.locationInView(t->contentView());
  const auto p = t->indexPathForRowAtPoint(at);
  if (!p) return;
  longPressRowAtIndexPath(*p);
}

void LumoMessageViewController::longPressRowAtIndexPath(IndexPath p) {
  if (p.row < 0 || p.row >= dataArray.size()) return;
  std::optional<bool> allowed;
  if (dataSource_) allowed = dataSource_->messageViewController_canLongPressRowAtIndexPath(this, p);
  // The menu needs an explicit yes: without a data source, or with no answer from it, the press
  // does nothing.
  if (!allowed || !*allowed) return;
  if (dataSource_) {
    // This tests whether there is an answer, not its value. Even false means the data source has
    // dealt with the press; only nullopt lets the standard menu follow.
    if (dataSource_->messageViewController_didLongPressRowAtIndexPath(this, p)) return;
  }
  const ChatRow& row = dataArray.at(p.row);
  if (row.isTime()) return;
  auto* cell = qobject_cast<ChatMessageCell*>(tableView()->cellForRowAtIndexPath(p));
  if (!cell) return;
  cell->setFocus();
  // Has to come before the menu is shown, because the menu's actions work on the message
  // remembered here.
  setMenuIndexPath(p);
  _showMenuViewController_andIndexPath_messageType(cell->bubbleView(), p, row.model->bodyType);
}

void LumoMessageViewController::_showMenuViewController_andIndexPath_messageType(QWidget* bubble,
                                                                                 IndexPath,
                                                                                 int messageType) {
  // The items are handed to a shared menu that can outlive this screen, so they hold a guarded
  // pointer and do nothing once the screen is gone.
  QPointer<LumoMessageViewController> self(this);
  const EditMenuItem copy{lumoMessageText(QStringLiteral("copy")), [self] {
                            if (self) self->copyMenuAction();
                          }};
  const EditMenuItem remove{lumoMessageText(QStringLiteral("delete")), [self] {
                              if (self) self->deleteMenuAction();
                            }};
  auto& menu = menuController();
  menu.setMenuItems(messageType == ChatMessageBody::Text ? QList<EditMenuItem>{copy, remove}
                                                         : QList<EditMenuItem>{remove});
  if (bubble) menu.setTargetRect(bubble->geometry(), bubble->parentWidget());
  menu.setMenuVisible(true, true);
}

// Keeps the message's id besides its position. For nullopt, a position outside the list or a time
// row the id is cleared, and menuRow() then gives -1.
void LumoMessageViewController::setMenuIndexPath(std::optional<IndexPath> p) {
  menuIndexPath_ = p;
  const bool message =
      p && p->row >= 0 && p->row < dataArray.size() && !dataArray.at(p->row).isTime();
  menuMessageId_ = message ? dataArray.at(p->row).model->messageId() : QString();
}

// The row is searched for again at each use, since messages may have come or gone while the menu
// was open and the old position may now hold another message.
int LumoMessageViewController::menuRow() const {
  return menuMessageId_.isEmpty() ? -1 : rowOfMessageId(menuMessageId_);
}

void LumoMessageViewController::copyMenuAction() {
  const int row = menuRow();
  if (row > 0) Pasteboard::general().setString(dataArray.at(row).model->text);
  setMenuIndexPath(std::nullopt);
}

void LumoMessageViewController::deleteMenuAction() {
  const int row = menuRow();
  // Rows from 1 on are handled, which keeps the look at the row above within the list.
  if (row > 0) {
    const Model model = dataArray.at(row).model;
    // The message leaves the kit's conversation first, then the message list, then the rows, and
    // the table is told last.
    kit_->removeMessage(chatter_, model->messageId());
    for (int i = 0; i < messsagesSource.size(); ++i) {
      if (messsagesSource.at(i).messageId == model->messageId()) {
        messsagesSource.removeAt(i);
        break;
      }
    }
    QList<IndexPath> gone{{0, row}};
    // Both neighbours are examined before anything is removed, while the row numbers still hold.
    // The last row is tested first so that row + 1 is never read past the end.
    const bool lastOrBeforeTime = row == dataArray.size() - 1 || dataArray.at(row + 1).isTime();
    const bool timeAbove = dataArray.at(row - 1).isTime();
    dataArray.removeAt(row);
    // A time row goes with the last message under it. With a time at row 4, the message at 5 and
    // another time at 6, rows 4 and 5 both go; with a message at 6, the time stays. The lower row
    // is removed first, so row - 1 still points at the time.
    if (timeAbove && lastOrBeforeTime) {
      dataArray.removeAt(row - 1);
      gone.prepend({0, row - 1});
    }
    // The paths use the numbering from before the removal, while the array has already lost those
    // rows.
    tableView()->deleteRowsAtIndexPaths(gone, RowAnimation::Fade);
  }
  setMenuIndexPath(std::nullopt);
}

// ---- Taps

void LumoMessageViewController::messageCellSelected(const Model& model) {
  if (!model) return;
  if (delegate_) {
    const auto handled = delegate_->messageViewController_didSelectMessageModel(this, model);
    // Only an explicit true ends the tap here, with the message marked as read. False or no answer
    // goes on to the standard handling.
    if (handled && *handled) {
      _sendHasReadResponseForMessages_isRead({model->message}, true);
      return;
    }
  }
  switch (model->bodyType) {
    case ChatMessageBody::Image:
      scrollToBottomWhenAppear = false;
      _imageMessageCellSelected(model);
      break;
    case ChatMessageBody::Video:
      _videoMessageCellSelected(model);
      break;
    case ChatMessageBody::Location:
      _locationMessageCellSelected(model);
      break;
    case ChatMessageBody::Voice:
      _audioMessageCellSelected(model);
      break;
    case ChatMessageBody::File:
      scrollToBottomWhenAppear = false;
      ChatHud::showHint(QStringLiteral("Custom implementation!"));
      break;
    default:
      break;
  }
}

void LumoMessageViewController::avatarViewSelcted(const Model& model) {
  if (delegate_ && delegate_->messageViewController_didSelectAvatarMessageModel(this, model)) {
    return;
  }
  scrollToBottomWhenAppear = false;
}

// Tells whether a file really lies under the kit's attachment directory or the outbox. Canonical
// paths resolve links and ".." parts, so a path that only looks as if it were inside is refused.
bool LumoMessageViewController::isKitAttachment(const QString& path) {
  if (path.isEmpty()) return false;
  const QString file = QFileInfo(path).canonicalFilePath();
  // The canonical path is empty for a file that does not exist, so a missing file is refused as
  // well.
  if (file.isEmpty()) return false;
  QStringList roots{outboxDirectory()};
  if (ChatKit* kit = ChatKit::ifInForce()) roots << kit->attachmentDirectory();
  for (const QString& root : roots) {
    if (root.isEmpty()) continue;
    const QString dir = QFileInfo(root).canonicalFilePath();
    // The slash keeps a sibling out: "/data/chat" must not match "/data/chat2/a.jpg".
    if (!dir.isEmpty() && file.startsWith(dir + QLatin1Char('/'))) return true;
  }
  return false;
}

// Only builds the path and creates nothing on disk. Without a kit, or with a kit that names no
// directory, the outbox lies under the app's caches.
QString LumoMessageViewController::outboxDirectory() {
  ChatKit* kit = ChatKit::ifInForce();
  const QString base = kit && !kit->attachmentDirectory().isEmpty()
                           ? kit->attachmentDirectory()
                           : platform::core::paths::caches() + QStringLiteral("/chat");
  return base + QStringLiteral("/outbox");
}

// The read receipt goes out first, so a picture that then fails to open still counts as read. The
// size limits are taken from the settings when the job is created, not inside the job.
void LumoMessageViewController::showPicture(const Model& model, const QString& path) {
  _sendHasReadResponseForMessages_isRead({model->message}, true);
  if (path.isEmpty()) return;
  if (!isKitAttachment(path)) {
    logLine(QStringLiteral("Read %1 failed!").arg(path));
    return;
  }
  // Read off the main thread; a screen gone meanwhile opens nothing.
  PictureDecoder::shared().run(
      this, [path, limits = PictureLimits::fromSettings()] { return readPictureFile(path, limits); },
      [path](const QImage& image) {
        if (image.isNull()) {
          logLine(QStringLiteral("Read %1 failed!").arg(path));
          return;
        }
        ChatImageBrowser::showImages({image});
      },
      QStringLiteral("chat"));
}

void LumoMessageViewController::_imageMessageCellSelected(const Model& model) {
  if (model->bodyType != ChatMessageBody::Image) return;
  const ChatMessage& m = model->message;
  QPointer<LumoMessageViewController> self(this);
  // For a received picture without its thumbnail, this tap fetches just the thumbnail and reloads
  // the message; the full picture needs a further tap.
  if (m.thumbnailState != ChatAttachmentState::Downloaded && !model->message.isSender) {
    kit_->asyncFetchMessage(
        m.messageId, true, [self](const ChatMessage& now, const std::optional<ChatError>& error) {
          if (!self) return;
          if (!error) {
            self->reloadTableViewDataWithMessage(now);
          } else {
            ChatHud::showHint(lumoMessageText(QStringLiteral("message.thumImageFail")));
          }
        });
    return;
  }
  QString path = m.bodies.isEmpty() ? model->fileLocalPath : m.bodies.first().localPath;
  // A sent picture counts as present whatever its attachment state. If it has no path, it still
  // goes through the fetch below.
  const bool downloaded = m.isSender || m.attachmentState == ChatAttachmentState::Downloaded;
  if (downloaded && !path.isEmpty()) {
    showPicture(model, path);
    return;
  }
  fetchAttachmentThen(model, QStringLiteral("message.downloadingImage"),
                      QStringLiteral("message.imageFail"), &LumoMessageViewController::showPicture);
}

// Shows a progress hud, fetches the full attachment and calls the given opener, a member function
// taking the model and a path. The path comes from the message the kit hands back, because the
// captured model may still hold the state from before the download. An error and an empty path end
// alike, with the fail hint.
void LumoMessageViewController::fetchAttachmentThen(const Model& model,
                                                    const QString& downloadingKey,
                                                    const QString& failKey, Opener open) {
  ChatHud::showHudInView(view(), lumoMessageText(downloadingKey));
  QPointer<LumoMessageViewController> self(this);
  kit_->asyncFetchMessage(
      model->message.messageId, false,
      [self, model, failKey, open](const ChatMessage& now, const std::optional<ChatError>& error) {
        // If the screen went away during the download, nothing is opened and no hint appears.
        if (!self) return;
        ChatHud::hideHud(self->view());
        const QString got = now.bodies.isEmpty() ? QString() : now.bodies.first().localPath;
        if (error || got.isEmpty()) {
          ChatHud::showHint(lumoMessageText(failKey));
          return;
        }
        (self.data()->*open)(model, got);
      });
}

void LumoMessageViewController::playVideo(const Model& model, const QString& path) {
  _sendHasReadResponseForMessages_isRead({model->message}, true);
  if (!isKitAttachment(path)) {
    ChatHud::showHint(lumoMessageText(QStringLiteral("message.videoFail")));
    return;
  }
  // The screen owns the player, so the player does not outlive it.
  auto* player = new platform::media::MoviePlayer(QUrl::fromLocalFile(path), this);
  moviePlayer_ = player;
  // The movie is placed in the window rather than in this screen's view, so it also covers
  // whatever surrounds the screen.
  QWidget* host = view()->window();
  QWidget* v = player->view();
  v->setParent(host);
  v->setGeometry(host->rect());
  // Changing a widget's parent hides it, so it has to be shown again.
  v->show();
  v->raise();
  // The slot runs inside the player's own signal, so the player and its view are deleted later,
  // from the event loop, instead of at once. Naming this screen as context drops the connection
  // when the screen goes.
  connect(player, &platform::media::MoviePlayer::playbackDidFinish, this, [player] {
    player->stop();
    if (QWidget* w = player->view()) w->deleteLater();
    player->deleteLater();
  });
  player->play();
}

void LumoMessageViewController::_videoMessageCellSelected(const Model& model) {
  scrollToBottomWhenAppear = false;
  const ChatMessage& m = model->message;
  // The model's own path comes first and the body's path is the substitute, the reverse of the
  // order used for pictures.
  QString path = model->fileLocalPath;
  if (path.isEmpty() && !m.bodies.isEmpty()) path = m.bodies.first().localPath;
  const bool downloaded = m.isSender || m.attachmentState == ChatAttachmentState::Downloaded;
  // The kit names a received file's place on this device only once the file is here;
  // until then the address it comes from stands for it. Without either there is nothing
  // to play or to fetch.
  if (path.isEmpty() && (downloaded || model->fileURLPath.isEmpty())) {
    ChatHud::showHint(lumoMessageText(QStringLiteral("message.videoFail")));
    return;
  }
  if (downloaded) {
    playVideo(model, path);
    return;
  }
  fetchAttachmentThen(model, QStringLiteral("message.downloadingVideo"),
                      QStringLiteral("message.videoFail"), &LumoMessageViewController::playVideo);
}

void LumoMessageViewController::_locationMessageCellSelected(const Model& model) {
  scrollToBottomWhenAppear = false;
  NavigationController* nav = navigationController();
  if (!nav) return;
  auto* location =
      new ChatLocationViewController({model->latitude, model->longitude}, model->address);
  // The back block stays with the pushed screen, so it holds the navigation controller through a
  // guarded pointer.
  QPointer<NavigationController> stack(nav);
  HMStoreScreens::setUpNavigation(location, model->address, [stack] {
    if (stack) stack->popViewControllerAnimated(true);
  });
  nav->pushViewController(location, true);
}

void LumoMessageViewController::_audioMessageCellSelected(const Model& model) {
  scrollToBottomWhenAppear = false;
  const ChatMessage& m = model->message;
  // After a failed download the tap only starts a new fetch, without a callback, so the user has
  // to tap again to hear the voice.
  if (m.attachmentState == ChatAttachmentState::Failed) {
    ChatHud::showHint(lumoMessageText(QStringLiteral("message.downloadingAudio")));
    kit_->asyncFetchMessage(m.messageId, false);
    return;
  }
  // A download is already under way, so no second one is started.
  if (m.attachmentState == ChatAttachmentState::Downloading) {
    ChatHud::showHint(lumoMessageText(QStringLiteral("message.downloadingAudio")));
    return;
  }
  if (model->bodyType != ChatMessageBody::Voice) return;
  playVoice(model);
}

void LumoMessageViewController::playVoice(const Model& model) {
  _sendHasReadResponseForMessages_isRead({model->message}, true);
  QPointer<LumoMessageViewController> self(this);
  const bool play = ChatVoiceReader::shared().prepareMessageAudioModel(model, [self](const Model&) {
    if (self) self->tableView()->reloadData();
  });
  // The reader can decline to start, in which case the flag is cleared and no sound is played.
  if (!play) {
    isPlayingAudio_ = false;
    return;
  }
  QString path = model->fileLocalPath;
  if (path.isEmpty() && !model->message.bodies.isEmpty()) {
    path = model->message.bodies.first().localPath;
  }
  if (!isKitAttachment(path)) {
    // The reader has already been prepared for this model, so a refused path must undo that before
    // the table is drawn again.
    ChatVoiceReader::shared().stopMessageAudioModel(model);
    isPlayingAudio_ = false;
    tableView()->reloadData();
    return;
  }
  isPlayingAudio_ = true;
  auto& device = ChatDeviceManager::shared();
  // The sensor is on only for the playback: switched on before the sound starts and off again in
  // the completion below.
  device.enableProximitySensor();
  // The model is captured by value, so it lives until the sound ends. The reader is stopped first,
  // so the reload finds the voice no longer playing; the screen's own work then moves to the main
  // queue and is skipped if the screen has gone.
  device.asyncPlayingWithPath(path, [self, model](const std::optional<QString>&) {
    ChatVoiceReader::shared().stopMessageAudioModel(model);
    platform::core::mainQueue()->async([self] {
      if (!self) return;
      self->tableView()->reloadData();
      self->isPlayingAudio_ = false;
      ChatDeviceManager::shared().disableProximitySensor();
    });
  });
}

// Chooses the audio category by whether the device is held close. The category is set before the
// route is activated, so activation works with the new one.
void LumoMessageViewController::proximitySensorChanged(bool isCloseToUser) {
  auto& route = platform::media::AudioRoute::shared();
  if (isCloseToUser) {
    route.setCategory(platform::media::AudioRoute::Category::PlayAndRecord);
  } else {
    route.setCategory(platform::media::AudioRoute::Category::Playback);
    ChatDeviceManager::shared().disableProximitySensor();
  }
  route.setActive(true);
}
