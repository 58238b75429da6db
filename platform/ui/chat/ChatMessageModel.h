#pragma once
// The chat screens' message model: one chat message as a row shows it (its first body's
// kind, text, pictures, voice, location and file, its delivery state and upload progress)
// with the avatar and name the screen gives it. A row of a chat list is either a time
// text or such a model (ChatRow). Models are made off the main thread by the screens'
// message queues: they hold pictures as QImage, never as pixmaps, and read no picture
// (the cells read them through PictureDecoder).

#include <QImage>
#include <QSizeF>
#include <QString>
#include <memory>

#include "platform/kits/ChatKit.h"

namespace platform::ui {

class ChatMessageModel {
 public:
  explicit ChatMessageModel(const kits::ChatMessage& message);

  // The message shown; after a change to it (a download, a delivery state) updateMessage
  // reads the body again.
  kits::ChatMessage message;
  void updateMessage(const kits::ChatMessage& m);
  QString messageId() const { return message.messageId; }

  int bodyType = kits::ChatMessageBody::Text;  // the first body's kind
  bool isSender = false;
  bool isReadAcked() const { return message.isReadAcked; }
  kits::ChatDeliveryState messageStatus() const { return message.deliveryState; }

  QString text;  // a text body's text, a command's action
  // Pictures and videos: the file the row's picture is read from (the thumbnail when
  // it is on this device, else a picture's own file; empty when neither is), and the
  // picture's size in pixels (the message's, else the file's header; empty when
  // unknown). The model reads no picture: the cell reads picturePath through
  // PictureDecoder off the main thread and keeps it in thumbnailImage; `image` is a
  // picture a screen hands in itself.
  QString picturePath;
  QImage image;
  QImage thumbnailImage;
  QSizeF imageSize;
  QString fileLocalPath;  // the attachment on this device
  QString thumbnailFileLocalPath;
  QString fileURLPath;  // the attachment on the server
  QString fileName;
  qint64 fileSize = 0;
  QString fileSizeDescription() const;  // "820 B", "12.5 KB", "3.1 MB"
  // Voice.
  int mediaDuration = 0;  // seconds
  bool isMediaPlaying = false;
  bool isMediaPlayed = false;
  // Location.
  double latitude = 0;
  double longitude = 0;
  QString address;
  // Upload progress of an outgoing attachment, 0 to 1.
  float progress = 0;

  // What the screen fills in: the avatar (a picture, else the image named
  // avatarImageName, loaded from avatarURLPath when set), the sender's name, and the
  // picture shown when a picture cannot be shown.
  QImage avatarImage;
  QString avatarImageName;
  QString avatarURLPath;
  QString nickname;
  QString failImageName;

 private:
  void readBody();
};

using ChatMessageModelPtr = std::shared_ptr<ChatMessageModel>;

// A row of a chat list: a time row (its text) or a message row (its model).
struct ChatRow {
  QString time;
  ChatMessageModelPtr model;
  static ChatRow timeRow(const QString& text) { return ChatRow{text, nullptr}; }
  static ChatRow messageRow(ChatMessageModelPtr m) { return ChatRow{QString(), std::move(m)}; }
  bool isTime() const { return !model; }
};

}  // namespace platform::ui
