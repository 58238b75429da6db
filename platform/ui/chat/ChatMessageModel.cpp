/*
 * Flattens the first body of a chat message into the plain fields a row shows. Construction and
 * updateMessage both store the message and then run readBody, which picks the fields to fill by
 * the body's kind. Fields of the other kinds keep their old values, so a reader has to go by
 * bodyType first.
 */
#include "platform/ui/chat/ChatMessageModel.h"

#include <QFileInfo>

#include "platform/ui/PictureReader.h"

namespace platform::ui {

using kits::ChatMessageBody;

ChatMessageModel::ChatMessageModel(const kits::ChatMessage& m) : message(m) { readBody(); }

// The message is replaced before the body is read, since readBody works from the stored copy. The
// avatar, nickname, progress and a thumbnailImage already read stay as they are.
void ChatMessageModel::updateMessage(const kits::ChatMessage& m) {
  message = m;
  readBody();
}

void ChatMessageModel::readBody() {
  isSender = message.isSender;
  if (message.bodies.isEmpty()) {
    bodyType = ChatMessageBody::Text;
    text.clear();
    return;
  }
  const ChatMessageBody& b = message.bodies.first();
  bodyType = b.type;
  switch (b.type) {
    case ChatMessageBody::Text:
    case ChatMessageBody::Command:
      text = b.text;
      break;
    case ChatMessageBody::Image:
    case ChatMessageBody::Video: {
      fileLocalPath = b.localPath;
      thumbnailFileLocalPath = b.thumbnailLocalPath;
      fileURLPath = b.remotePath;
      fileName = b.displayName;
      fileSize = b.fileLength;
      mediaDuration = b.duration;
      if (b.width > 0 && b.height > 0) imageSize = QSizeF(b.width, b.height);
      // The row's picture is read by its cell, off the main thread; here only the
      // header of its file is read, for a size the message does not give.
      picturePath.clear();
      // A video without a thumbnail on disk leaves picturePath empty, because its own file is no
      // still picture; only an Image body falls back to localPath.
      if (!b.thumbnailLocalPath.isEmpty() && QFileInfo::exists(b.thumbnailLocalPath)) {
        picturePath = b.thumbnailLocalPath;
      } else if (b.type == ChatMessageBody::Image && !b.localPath.isEmpty() &&
                 QFileInfo::exists(b.localPath)) {
        picturePath = b.localPath;
      }
      // imageSize is not cleared beforehand, so a size given by the message or found by an earlier
      // read spares opening the file.
      if (imageSize.isEmpty() && !picturePath.isEmpty()) {
        const QSize size = readPictureFileSize(picturePath, PictureLimits::fromSettings());
        if (size.isValid()) imageSize = QSizeF(size);
      }
      break;
    }
    case ChatMessageBody::Voice:
      fileLocalPath = b.localPath;
      fileURLPath = b.remotePath;
      mediaDuration = b.duration;
      fileSize = b.fileLength;
      break;
    case ChatMessageBody::Location:
      latitude = b.latitude;
      longitude = b.longitude;
      address = b.address;
      break;
    case ChatMessageBody::File:
    default:
      fileLocalPath = b.localPath;
      fileURLPath = b.remotePath;
      fileName = b.displayName;
      fileSize = b.fileLength;
      break;
  }
}

// Units step at 1024: 1023 gives "1023 B" and 12800 gives "12.5 KB". Dividing by 1024.0 keeps the
// fraction that integer division would drop.
QString ChatMessageModel::fileSizeDescription() const {
  if (fileSize < 1024) return QStringLiteral("%1 B").arg(fileSize);
  if (fileSize < 1024 * 1024) return QStringLiteral("%1 KB").arg(fileSize / 1024.0, 0, 'f', 1);
  return QStringLiteral("%1 MB").arg(fileSize / (1024.0 * 1024.0), 0, 'f', 1);
}

}  // namespace platform::ui
