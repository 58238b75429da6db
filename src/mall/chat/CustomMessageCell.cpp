/*
 * Shows text messages that carry an emotion key as animated pictures and leaves other models to
 * the kit's message cell. The same test, isBigEmotion, decides the reuse identifier, the row
 * height, the bubble size and the bubble's content, so these must keep agreeing for one model.
 * setCustomBubbleView puts a placeholder into the animated bubble, and setCustomModel replaces it
 * with the message's picture.
 */
#include "CustomMessageCell.h"

#include "HMEmotionSet.h"
#include "platform/ui/ImageView.h"

using namespace platform::ui;
using platform::kits::ChatMessageBody;

namespace {
// The picture's side inside the 100-point row (margins, and the sender's name above it).
qreal emotionSide() {
  // Gives 80 points without names (100 - 20) and 64 with them (100 - 20 - 16). The style is read
  // at each call, not stored.
  return CustomMessageCell::kEmotionRowHeight - 20 - (ChatCellStyle::shared().showsName ? 16 : 0);
}
}  // namespace

CustomMessageCell::CustomMessageCell(const QString& reuseIdentifier,
                                     const ChatMessageModelPtr& model)
    : ChatMessageCell(reuseIdentifier, model) {}

bool CustomMessageCell::isBigEmotion(const ChatMessageModelPtr& model) {
  // The key's presence is enough: a message naming an emotion outside the set still gets the tall
  // row and the picture bubble, and setCustomModel then finds a fallback. A null model counts as
  // no emotion.
  return model && model->bodyType == ChatMessageBody::Text &&
         model->message.ext.contains(QLatin1String(kEmotionKey));
}

QString CustomMessageCell::cellIdentifierWithModel(const ChatMessageModelPtr& model) {
  if (isBigEmotion(model)) {
    return model->isSender ? QStringLiteral("LumoMessageCellSendGif")
                           : QStringLiteral("LumoMessageCellRecvGif");
  }
  return ChatMessageCell::cellIdentifierWithModel(model);
}

qreal CustomMessageCell::cellHeightWithModel(const ChatMessageModelPtr& model, qreal cellWidth) {
  if (isBigEmotion(model)) return kEmotionRowHeight;
  return ChatMessageCell::cellHeightWithModel(model, cellWidth);
}

// Must give the same height as cellHeightWithModel, which answers for a model without needing a
// cell.
qreal CustomMessageCell::heightForWidth(qreal width) {
  if (isBigEmotion(model())) return kEmotionRowHeight;
  return ChatMessageCell::heightForWidth(width);
}

bool CustomMessageCell::isCustomBubbleView(const ChatMessageModelPtr& model) {
  return isBigEmotion(model);
}

void CustomMessageCell::setCustomBubbleView(const ChatMessageModelPtr& model) {
  if (!isBigEmotion(model) || !bubbleView()) return;
  bubbleView()->setupAnimatedImageBubble();
  bubbleView()->animatedImageView->setImage(Image::named(QStringLiteral("imageDownloadFail")));
}

void CustomMessageCell::setCustomModel(const ChatMessageModelPtr& model) {
  if (!isBigEmotion(model) || !bubbleView()) return;
  // The bubble is set up here too, so filling it does not depend on setCustomBubbleView having run
  // first.
  bubbleView()->setupAnimatedImageBubble();
  ImageView* view = bubbleView()->animatedImageView;
  if (bubbleView()->textLabel) bubbleView()->textLabel->hide();
  // A reused cell may still be running another message's animation, so that stops before the
  // pictures change.
  view->stopAnimating();
  // Only a picture of our own set: any other name shows the model's picture, then the
  // fail image.
  const QList<Image> frames =
      HMEmotionSet::framesNamed(model->message.ext.value(QLatin1String(kEmotionKey)).toString());
  if (!frames.isEmpty()) {
    view->setImage(frames.first());
    view->setAnimationImages(frames);
    view->setAnimationDuration(HMEmotionSet::kCycleMs);
    view->setAnimationRepeatCount(0);
    view->startAnimating();
  } else {
    // Clears the frames of an earlier emotion so that they cannot play over the fallback picture.
    view->setAnimationImages({});
    showModelPicture(view, QSizeF(emotionSide(), emotionSide()),
                     Image::named(model->failImageName));
  }
  view->show();
}

void CustomMessageCell::updateCustomBubbleViewMargin_model(const QMargins& margins,
                                                           const ChatMessageModelPtr& model) {
  if (!isBigEmotion(model) || !bubbleView()) return;
  bubbleView()->updateAnimatedImageMargin(margins);
}

QSizeF CustomMessageCell::bubbleSizeForModel(const ChatMessageModelPtr& model,
                                             qreal cellWidth) const {
  if (isBigEmotion(model)) return QSizeF(emotionSide(), emotionSide());
  return ChatMessageCell::bubbleSizeForModel(model, cellWidth);
}
