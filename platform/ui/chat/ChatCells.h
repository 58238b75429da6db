#pragma once
// The chat screens' cells: the style shared by every message cell (bubble pictures and
// their caps, avatar size and corner, fonts), the message cell (avatar, name, bubble by
// the message's kind, status button, activity, upload progress) with hooks for a bubble
// of the subclass's own, and the time cell.
//
// Message cell layout, from the top: a 10-point margin, the sender's name (16 points,
// when the style shows names), the bubble, a 10-point margin; the avatar stands at the
// top beside the bubble, on the left for received messages and on the right for sent
// ones. Sent messages carry their status left of the bubble: a spinner while
// delivering, the status button when failed or pending.

#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"
#include "platform/ui/chat/ChatMessageModel.h"

namespace platform::ui {

class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class ChatMessageCell;

// The look of every message cell (a context service; the screens set it once).
struct ChatCellStyle {
  static ChatCellStyle& shared();
  // Bubble backgrounds, stretched from the cap (the one column right of leftCap and row
  // below topCap stretch). A null picture draws a rounded plate in the colour instead.
  Image sendBubbleBackgroundImage;
  qreal sendBubbleLeftCap = 5;
  qreal sendBubbleTopCap = 35;
  QColor sendBubbleColor = QColor(255, 230, 226);
  Image recvBubbleBackgroundImage;
  qreal recvBubbleLeftCap = 35;
  qreal recvBubbleTopCap = 35;
  QColor recvBubbleColor = Qt::white;
  // The bubble's content insets: received bubbles (tail on the left), sent ones.
  QMargins leftBubbleMargin = QMargins(15, 8, 10, 8);
  QMargins rightBubbleMargin = QMargins(10, 8, 15, 8);
  qreal avatarSize = 40;
  qreal avatarCornerRadius = 0;
  bool showsName = true;
  int messageTextFontSize = 15;
  QColor messageTextColor = QColor(29, 29, 29);
  int nameFontSize = 12;
  QColor nameColor = QColor(120, 120, 120);
  QSizeF maxImageSize = QSizeF(120, 120);
};

class ChatMessageCellDelegate {
 public:
  virtual ~ChatMessageCellDelegate() = default;
  virtual void messageCellSelected(const ChatMessageModelPtr& model) { Q_UNUSED(model); }
  virtual void statusButtonSelected(const ChatMessageModelPtr& model, ChatMessageCell* cell) {
    Q_UNUSED(model);
    Q_UNUSED(cell);
  }
  virtual void avatarViewSelected(const ChatMessageModelPtr& model) { Q_UNUSED(model); }
};

// The bubble: its background, and the views of the message's kind inside.
class ChatBubbleView : public QWidget {
  Q_OBJECT
 public:
  explicit ChatBubbleView(bool isSender, QWidget* parent = nullptr);
  bool isSender() const { return sender_; }
  // Content views, made for the kind the cell shows (null for other kinds).
  Label* textLabel = nullptr;
  ImageView* imageView = nullptr;  // picture, video thumbnail, location preview
  ImageView* videoPlayView = nullptr;
  Label* progressLabel = nullptr;  // upload progress over a picture
  ImageView* voiceImageView = nullptr;
  Label* voiceDurationLabel = nullptr;
  QWidget* voiceUnreadDot = nullptr;
  Label* locationLabel = nullptr;
  Label* fileNameLabel = nullptr;
  Label* fileSizeLabel = nullptr;
  ImageView* fileIconView = nullptr;
  // An animated picture in the bubble, for a subclass's own bubble (frames with the
  // ImageView's animation).
  ImageView* animatedImageView = nullptr;
  void setupAnimatedImageBubble();
  void updateAnimatedImageMargin(const QMargins& margins);

  QMargins margin() const { return margin_; }
  void setMargin(const QMargins& m);
  // Whether the background is drawn (a picture bubble of a subclass may go without).
  bool drawsBackground = true;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  friend class ChatMessageCell;
  void layoutContent();
  bool sender_;
  QMargins margin_;
};

class ChatMessageCell : public TableViewCell {
  Q_OBJECT
 public:
  // The subviews are built with the first model the cell is given (so that a subclass's
  // hooks answer).
  ChatMessageCell(const QString& reuseIdentifier, const ChatMessageModelPtr& model);
  ~ChatMessageCell() override;

  // The identifier of the default cell for a model: one per kind and side
  // ("ChatMessageCellSendText", "ChatMessageCellRecvImage", ...).
  static QString cellIdentifierWithModel(const ChatMessageModelPtr& model);
  // The default height of a model's row at a width (0: the screen's width).
  static qreal cellHeightWithModel(const ChatMessageModelPtr& model, qreal cellWidth = 0);

  ChatMessageModelPtr model() const { return model_; }
  void setModel(const ChatMessageModelPtr& model);

  void setDelegate(ChatMessageCellDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<ChatMessageCellDelegate>& d) { delegate_.set(d); }
  ChatMessageCellDelegate* delegate() const { return delegate_.get(); }

  ChatBubbleView* bubbleView() const { return bubble_; }
  ImageView* avatarView() const { return avatar_; }
  Label* nameLabel() const { return name_; }
  Button* statusButton() const { return status_; }
  ActivityIndicatorView* activityView() const { return activity_; }
  // Changes the bubble's insets (the subclass's hook hears of it).
  void setBubbleMargin(const QMargins& margins);

  qreal heightForWidth(qreal width) override;

 protected:
  // Hooks for a bubble of a subclass's own: asked when the subviews are built, when a
  // model is given and when the bubble's insets change.
  virtual bool isCustomBubbleView(const ChatMessageModelPtr& model) {
    Q_UNUSED(model);
    return false;
  }
  virtual void setCustomBubbleView(const ChatMessageModelPtr& model) { Q_UNUSED(model); }
  virtual void setCustomModel(const ChatMessageModelPtr& model) { Q_UNUSED(model); }
  virtual void updateCustomBubbleViewMargin(const QMargins& margins,
                                            const ChatMessageModelPtr& model) {
    Q_UNUSED(margins);
    Q_UNUSED(model);
  }
  // The bubble's size for the model at the cell's width (the default by kind; a subclass
  // with a bubble of its own answers its own).
  virtual QSizeF bubbleSizeForModel(const ChatMessageModelPtr& model, qreal cellWidth) const;
  void layoutSubviews() override;
  // Shows the model's picture in `view`: the one read before, else `fail` when it has no
  // file, else nothing until its file (ChatMessageModel::picturePath) has been read by
  // PictureDecoder off the main thread, scaled within `points` at the view's pixel
  // ratio; the picture is kept in the model (thumbnailImage) and shown while the cell
  // still shows that model, `fail` when it does not read.
  void showModelPicture(ImageView* view, QSizeF points, const Image& fail);

 private:
  void build();
  void fill();
  void buildContentFor(int bodyType);
  ChatMessageModelPtr model_;
  core::WeakDelegate<ChatMessageCellDelegate> delegate_;
  bool built_ = false;
  bool sender_ = false;
  ChatBubbleView* bubble_ = nullptr;
  ImageView* avatar_ = nullptr;
  Label* name_ = nullptr;
  Button* status_ = nullptr;
  ActivityIndicatorView* activity_ = nullptr;
};

// A time row: a text centred on a grey plate.
class ChatTimeCell : public TableViewCell {
  Q_OBJECT
 public:
  explicit ChatTimeCell(const QString& reuseIdentifier = cellIdentifier());
  static QString cellIdentifier() { return QStringLiteral("ChatTimeCell"); }
  QString title() const;
  void setTitle(const QString& title);
  Label* titleLabel() const { return label_; }

 protected:
  void layoutSubviews() override;

 private:
  Label* label_;
};

// Draws `image` into `target`, stretching only the column right of `leftCap` and the row
// below `topCap` (the rest keeps its size).
void drawStretchedImage(QPainter& p, const Image& image, const QRectF& target, qreal leftCap,
                        qreal topCap);

}  // namespace platform::ui
