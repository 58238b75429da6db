/*
 * Draws the rows of a chat list: message rows with an avatar, a name, a bubble and a delivery
 * mark, and small centred time titles. A message cell makes its views when it gets its first
 * model, then fills and lays them out again for each later one, so the side and body type of that
 * first model stay with it and the reuse identifier carries both. Row height and bubble size both
 * come from contentSize(), which keeps the height a table asks for in step with what the cell
 * later lays out. Pictures kept as files are decoded through PictureDecoder, and the result is
 * shown only if the cell still has the same model. Style and icons are held per app context, not
 * per cell.
 */
#include "platform/ui/chat/ChatCells.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <algorithm>

#include "platform/core/AppContext.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Control.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureDecoder.h"

namespace platform::ui {

using kits::ChatDeliveryState;
using kits::ChatMessageBody;

namespace {

constexpr qreal kPadding = 10;     // cell edge to avatar, top and bottom margins
constexpr qreal kAvatarGap = 8;    // avatar to bubble
constexpr qreal kStatusRoom = 30;  // beside the bubble, for its status
constexpr qreal kNameHeight = 16;
constexpr qreal kStatusSize = 20;

qreal screenWidth() { return core::DeviceInfo::shared().profile().size().width(); }

// The name becomes part of the reuse identifier, so kinds that need different subviews must not
// share one. Unlisted types count as text here, in contentSize() and in buildContentFor(); a new
// type has to be added to all three.
QString kindName(int type) {
  switch (type) {
    case ChatMessageBody::Image:
      return QStringLiteral("Image");
    case ChatMessageBody::Video:
      return QStringLiteral("Video");
    case ChatMessageBody::Location:
      return QStringLiteral("Location");
    case ChatMessageBody::Voice:
      return QStringLiteral("Voice");
    case ChatMessageBody::File:
      return QStringLiteral("File");
    default:
      return QStringLiteral("Text");
  }
}

// Small pictures of the kit, drawn once per context.
struct ChatIcons {
  Image failed, play, file, locationPreview;
  QList<Image> voiceSend, voiceRecv;  // frame 0 at rest, 1..3 while playing
  ChatIcons() {
    failed = paint(QSize(20, 20), [](QPainter& p) {
      p.setBrush(QColor(230, 60, 50));
      p.setPen(Qt::NoPen);
      p.drawEllipse(QRectF(1, 1, 18, 18));
      p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(10, 5.5), QPointF(10, 11.5));
      // A point drawn with the round-capped 2.4 pen comes out as a dot, the lower part of the
      // exclamation mark.
      p.drawPoint(QPointF(10, 15));
    });
    play = paint(QSize(36, 36), [](QPainter& p) {
      p.setBrush(QColor(0, 0, 0, 110));
      p.setPen(QPen(Qt::white, 2));
      p.drawEllipse(QRectF(1, 1, 34, 34));
      p.setBrush(Qt::white);
      p.setPen(Qt::NoPen);
      p.drawPolygon(QPolygonF({QPointF(14, 10), QPointF(26, 18), QPointF(14, 26)}));
    });
    file = paint(QSize(30, 36), [](QPainter& p) {
      p.setBrush(QColor(120, 150, 200));
      p.setPen(Qt::NoPen);
      QPainterPath path;
      path.moveTo(0, 0);
      path.lineTo(21, 0);
      path.lineTo(30, 9);
      path.lineTo(30, 36);
      path.lineTo(0, 36);
      path.closeSubpath();
      p.drawPath(path);
      p.setBrush(QColor(255, 255, 255, 120));
      p.drawPolygon(QPolygonF({QPointF(21, 0), QPointF(21, 9), QPointF(30, 9)}));
    });
    locationPreview = paint(QSize(160, 100), [](QPainter& p) {
      p.fillRect(QRectF(0, 0, 160, 100), QColor(236, 232, 222));
      p.setPen(QPen(Qt::white, 6));
      p.drawLine(QPointF(0, 40), QPointF(160, 30));
      p.drawLine(QPointF(60, 0), QPointF(80, 100));
      p.setPen(QPen(QColor(255, 214, 120), 4));
      p.drawLine(QPointF(0, 78), QPointF(160, 88));
      p.setBrush(QColor(182, 18, 26));
      p.setPen(Qt::NoPen);
      // The circle and the triangle overlap between y 35 and 40. A path fills by the odd-even rule
      // by default, which would leave that overlap hollow; simplified() joins both into one
      // outline first.
      QPainterPath pin;
      pin.addEllipse(QRectF(70, 20, 20, 20));
      pin.moveTo(73, 35);
      pin.lineTo(80, 50);
      pin.lineTo(87, 35);
      p.drawPath(pin.simplified());
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(76, 26, 8, 8));
    });
    for (int f = 0; f < 4; ++f) {
      voiceSend << voice(f, true);
      voiceRecv << voice(f, false);
    }
  }
  // Gives `fn` a painter that works in points over a pixmap with twice as many pixels: a 20x20
  // icon is drawn on 40x40 pixels. The painter is ended before the pixmap is handed on, as a
  // pixmap should not be copied while it is being painted.
  template <typename Fn>
  static Image paint(QSize size, Fn fn) {
    QPixmap px(size * 2);
    px.fill(Qt::transparent);
    px.setDevicePixelRatio(2);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    fn(p);
    p.end();
    return Image::fromPixmap(px, 2);
  }
  // Sound waves: a dot and up to two arcs (all three at rest), pointing away from the
  // bubble's tail.
  static Image voice(int frame, bool sender) {
    return paint(QSize(20, 20), [frame, sender](QPainter& p) {
      // Mirrors the drawing for the sender (x becomes 20 - x), so the waves open to the left.
      if (sender) {
        p.translate(20, 0);
        p.scale(-1, 1);
      }
      const QColor c = QColor(90, 90, 90);
      // The dot counts as the first of the three, and the loop below starts at 1. Frame 1 is the
      // dot alone, frame 2 adds an arc of radius 8.5, and frame 3 and the rest frame add a second
      // one of radius 13.
      const int arcs = frame == 0 ? 3 : frame;
      p.setBrush(c);
      p.setPen(Qt::NoPen);
      p.drawEllipse(QRectF(2, 8, 4, 4));
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap));
      for (int i = 1; i < arcs; ++i) {
        const qreal r = 4.0 + i * 4.5;
        // Qt takes angles in sixteenths of a degree: a quarter circle from -45 to +45 degrees
        // around (4, 10), the centre of the dot.
        p.drawArc(QRectF(4 - r, 10 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
      }
    });
  }
};

ChatIcons& icons() { return core::AppContext::current().service<ChatIcons>(); }

// Scales `size` down into `box` with its proportions kept; an unknown (empty) size takes the whole
// box. The floor of 40 comes last and may break the proportions: in a 200x200 box, 400x100 gives
// 200x50, but 1000x50 gives 200x10 and then 200x40, and a 10x10 picture gets 40x40.
QSizeF fitted(QSizeF size, QSizeF box) {
  if (size.isEmpty()) return box;
  QSizeF s = size.scaled(box, Qt::KeepAspectRatio);
  if (s.width() > size.width()) s = size;  // never enlarged
  return QSizeF(std::max(40.0, std::round(s.width())), std::max(40.0, std::round(s.height())));
}

QFont textFont() { return systemFont(ChatCellStyle::shared().messageTextFontSize); }

// Keeps an avatar column free on both sides, plus room for the status mark. With a cell 320 wide
// and an avatar of 40 that is 320 - 2 * (10 + 40 + 8) - 30 = 174. The floor of 60 holds for very
// narrow cells.
qreal maxBubbleWidth(qreal cellWidth) {
  const ChatCellStyle& st = ChatCellStyle::shared();
  return std::max(60.0, cellWidth - 2 * (kPadding + st.avatarSize + kAvatarGap) - kStatusRoom);
}

// The content size of the default bubble, inside its margins.
QSizeF contentSize(const ChatMessageModel& m, qreal cellWidth) {
  const ChatCellStyle& st = ChatCellStyle::shared();
  const QMargins mg = m.isSender ? st.rightBubbleMargin : st.leftBubbleMargin;
  const qreal maxW = maxBubbleWidth(cellWidth) - mg.left() - mg.right();
  switch (m.bodyType) {
    case ChatMessageBody::Image:
    case ChatMessageBody::Video:
      return fitted(m.imageSize, st.maxImageSize);
    case ChatMessageBody::Voice:
      // Grows by two points a second up to a minute: 15 s gives 90, and 60 s or more gives 180, if
      // the bubble has that much room.
      return QSizeF(std::min(maxW, 60.0 + 2.0 * std::clamp(m.mediaDuration, 0, 60)), 20);
    case ChatMessageBody::Location:
      // The size locationPreview is painted at.
      return QSizeF(160, 100);
    case ChatMessageBody::File:
      return QSizeF(std::min(maxW, 180.0), 40);
    default: {
      // Measured with the same kind of label, font and unlimited lines as the bubble's own text
      // label, so the text wraps here as it will there. The result is rounded up because a lost
      // fraction of a point could force another line.
      Label probe;
      probe.setFont(textFont());
      probe.setNumberOfLines(0);
      probe.setText(m.text);
      const QSizeF s = probe.sizeThatFits(QSizeF(maxW, 10000));
      return QSizeF(std::max(20.0, std::ceil(s.width())), std::max(20.0, std::ceil(s.height())));
    }
  }
}

}  // namespace

ChatCellStyle& ChatCellStyle::shared() {
  return core::AppContext::current().service<ChatCellStyle>();
}

// Stretches only the one-point column after `leftCap` and the one-point row after `topCap`; the
// corners keep their size. An image 30 wide with a left cap of 14 splits into 14, 1 and 15; drawn
// 100 wide, the parts become 14, 71 and 15.
void drawStretchedImage(QPainter& p, const Image& image, const QRectF& target, qreal leftCap,
                        qreal topCap) {
  if (image.isNull() || target.isEmpty()) return;
  const QSizeF is = image.size();
  const qreal scale = 2;
  const QPixmap px = image.pixmap(is, scale);
  // A cap stops one point short of the far edge, so a column and a row to stretch remain.
  const qreal l = std::clamp(leftCap, 0.0, is.width() - 1);
  const qreal t = std::clamp(topCap, 0.0, is.height() - 1);
  const qreal r = is.width() - l - 1;
  const qreal b = is.height() - t - 1;
  // Columns and rows of the source (points) and of the target.
  const qreal sx[4] = {0, l, l + 1, is.width()};
  const qreal sy[4] = {0, t, t + 1, is.height()};
  // A target smaller than the two caps gives each corner at most half of it. With caps of 14 and
  // 15 and a target 20 wide, both sides get 10 and are squeezed, and the middle has no width left.
  const qreal tl = std::min(l, target.width() / 2), tr = std::min(r, target.width() / 2);
  const qreal tt = std::min(t, target.height() / 2), tb = std::min(b, target.height() / 2);
  const qreal tx[4] = {target.left(), target.left() + tl, target.right() - tr, target.right()};
  const qreal ty[4] = {target.top(), target.top() + tt, target.bottom() - tb, target.bottom()};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const QRectF dst(QPointF(tx[i], ty[j]), QPointF(tx[i + 1], ty[j + 1]));
      // Source rectangles are in pixels of the pixmap, target rectangles in points, hence the
      // scale on this side only.
      const QRectF src(QPointF(sx[i] * scale, sy[j] * scale),
                       QPointF(sx[i + 1] * scale, sy[j + 1] * scale));
      // Parts without area turn up when the corners meet or a cap reaches the edge of the image.
      if (dst.isEmpty() || src.isEmpty()) continue;
      p.drawPixmap(dst, px, src);
    }
  }
}

// ---- Bubble

ChatBubbleView::ChatBubbleView(bool isSender, QWidget* parent)
    : QWidget(parent), sender_(isSender) {
  setObjectName(QStringLiteral("chatBubble"));
  const ChatCellStyle& st = ChatCellStyle::shared();
  // Copied once: a later change of the style's margins reaches this bubble only through
  // setMargin(). Colours and background images are read from the style at each paint instead.
  margin_ = sender_ ? st.rightBubbleMargin : st.leftBubbleMargin;
}

// Moves the content inside the bubble but leaves the bubble's own size alone;
// ChatMessageCell::setBubbleMargin() lays out the cell afterwards for that.
void ChatBubbleView::setMargin(const QMargins& m) {
  margin_ = m;
  layoutContent();
  update();
}

// Turns the bubble into a bare picture without a plate. A second call changes nothing. The view
// has to exist before layoutContent() runs, which gives it its place.
void ChatBubbleView::setupAnimatedImageBubble() {
  if (animatedImageView) return;
  animatedImageView = new ImageView(this);
  animatedImageView->setObjectName(QStringLiteral("chatBubbleAnimatedImage"));
  animatedImageView->setContentMode(ContentMode::ScaleAspectFit);
  drawsBackground = false;
  layoutContent();
}

void ChatBubbleView::updateAnimatedImageMargin(const QMargins& margins) {
  margin_ = margins;
  layoutContent();
}

// Draws the style's background image when there is one, else a plain plate in the style's colour.
void ChatBubbleView::paintEvent(QPaintEvent*) {
  if (!drawsBackground) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ChatCellStyle& st = ChatCellStyle::shared();
  const Image& bg = sender_ ? st.sendBubbleBackgroundImage : st.recvBubbleBackgroundImage;
  if (!bg.isNull()) {
    drawStretchedImage(p, bg, rect(), sender_ ? st.sendBubbleLeftCap : st.recvBubbleLeftCap,
                       sender_ ? st.sendBubbleTopCap : st.recvBubbleTopCap);
    return;
  }
  // The plate with a small tail towards the avatar.
  const QRectF r = QRectF(rect()).adjusted(sender_ ? 0 : 6, 0, sender_ ? -6 : 0, 0);
  // The plate gives up six points of the bubble's width for the tail, so the margin on the
  // avatar's side has to be at least that wide to keep the content off it.
  QPainterPath path;
  path.addRoundedRect(r, 6, 6);
  QPainterPath tail;
  const qreal y = 16;
  if (sender_) {
    // The tail starts one point inside the plate so that the two overlap and united() makes one
    // outline of them; otherwise the border would be drawn across the joint.
    tail.moveTo(r.right() - 1, y - 6);
    tail.lineTo(width(), y);
    tail.lineTo(r.right() - 1, y + 6);
  } else {
    tail.moveTo(r.left() + 1, y - 6);
    tail.lineTo(0, y);
    tail.lineTo(r.left() + 1, y + 6);
  }
  tail.closeSubpath();
  p.setPen(QPen(QColor(0, 0, 0, 30), 0.5));
  p.setBrush(sender_ ? st.sendBubbleColor : st.recvBubbleColor);
  p.drawPath(path.united(tail));
}

void ChatBubbleView::resizeEvent(QResizeEvent*) { layoutContent(); }

// Places whichever parts this bubble has; those its kind does not use are null. It runs on a
// resize or a margin change, so code that adds a part to a bubble already laid out must call it,
// as setupAnimatedImageBubble() does.
void ChatBubbleView::layoutContent() {
  const QRect c = rect().marginsRemoved(margin_);
  if (textLabel) textLabel->setGeometry(c);
  if (imageView) imageView->setGeometry(c);
  if (animatedImageView) animatedImageView->setGeometry(c);
  if (videoPlayView) {
    videoPlayView->setGeometry(QRect(c.center() - QPoint(18, 18), QSize(36, 36)));
    // Keeps the play mark above the picture and the shaded progress label, which fill the same
    // rectangle.
    videoPlayView->raise();
  }
  if (progressLabel) progressLabel->setGeometry(c);
  if (voiceImageView) {
    // QRect::right() is the last column inside the rectangle, not the one after it. With left 10
    // and width 100 it is 109, so x is 90 and the 20-point icon covers 90 to 109. The bottom edge
    // of the location label below is reckoned the same way.
    const int x = sender_ ? c.right() - 19 : c.left();
    voiceImageView->setGeometry(x, c.top() + (c.height() - 20) / 2, 20, 20);
  }
  if (voiceDurationLabel) {
    // 24 is the 20-point icon and a gap of 4, left free on the icon's side.
    voiceDurationLabel->setGeometry(
        sender_ ? QRect(c.left(), c.top(), c.width() - 24, c.height())
                : QRect(c.left() + 24, c.top(), c.width() - 24, c.height()));
  }
  // Placed by the bubble's own edge, not by the content rectangle, so changed margins do not move
  // it.
  if (voiceUnreadDot) voiceUnreadDot->setGeometry(width() - 14, 6, 8, 8);
  if (locationLabel) locationLabel->setGeometry(c.left(), c.bottom() - 21, c.width(), 22);
  if (fileIconView) fileIconView->setGeometry(c.left(), c.top() + 2, 30, 36);
  if (fileNameLabel) fileNameLabel->setGeometry(c.left() + 38, c.top(), c.width() - 38, 20);
  if (fileSizeLabel) fileSizeLabel->setGeometry(c.left() + 38, c.top() + 20, c.width() - 38, 18);
}

// ---- Message cell

ChatMessageCell::ChatMessageCell(const QString& reuseIdentifier, const ChatMessageModelPtr& model)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier), model_(model) {
  // The model is only stored here; the cell has no avatar, name or bubble until setModel() builds
  // them.
  selectionStyle = CellSelectionStyle::None;
  setBackgroundColor(Qt::transparent);
}

ChatMessageCell::~ChatMessageCell() = default;

// Names the two things build() fixes for a cell's life, the side and the kind of content: a sent
// picture gives "ChatMessageCellSendImage". A cell reused under another identifier would lack the
// parts its new model needs.
QString ChatMessageCell::cellIdentifierWithModel(const ChatMessageModelPtr& model) {
  if (!model) return QStringLiteral("ChatMessageCell");
  return QStringLiteral("ChatMessageCell%1%2")
      .arg(model->isSender ? QStringLiteral("Send") : QStringLiteral("Recv"),
           kindName(model->bodyType));
}

// Reckons the height without a cell, from the style's margins. It has to agree with
// layoutSubviews(), which puts the bubble under the name and the avatar beside both. With a
// 20-point text, margins of 8 above and below and an avatar of 40, the row is max(40, 36) + 20 =
// 60, or max(40, 16 + 36) + 20 = 72 with names on. No model gives 0, and a width of 0 or less
// stands for the screen's width.
qreal ChatMessageCell::cellHeightWithModel(const ChatMessageModelPtr& model, qreal cellWidth) {
  if (!model) return 0;
  if (cellWidth <= 0) cellWidth = screenWidth();
  const ChatCellStyle& st = ChatCellStyle::shared();
  const QMargins mg = model->isSender ? st.rightBubbleMargin : st.leftBubbleMargin;
  const QSizeF c = contentSize(*model, cellWidth);
  const qreal bubble = c.height() + mg.top() + mg.bottom();
  const qreal name = st.showsName ? kNameHeight : 0;
  return std::ceil(std::max(st.avatarSize, name + bubble) + 2 * kPadding);
}

// A built cell with a custom bubble measures through bubbleSizeForModel(), which takes the margins
// the bubble has now. Everything else, a cell not yet built included, goes by the style's margins
// in cellHeightWithModel().
qreal ChatMessageCell::heightForWidth(qreal width) {
  if (model_ && built_ && isCustomBubbleView(model_)) {
    const ChatCellStyle& st = ChatCellStyle::shared();
    const QSizeF b = bubbleSizeForModel(model_, width);
    return std::ceil(std::max(st.avatarSize, (st.showsName ? kNameHeight : 0) + b.height()) +
                     2 * kPadding);
  }
  return cellHeightWithModel(model_, width);
}

// `model` must not be null. Before build() there is no bubble and the margins count as zero.
QSizeF ChatMessageCell::bubbleSizeForModel(const ChatMessageModelPtr& model,
                                           qreal cellWidth) const {
  const QMargins mg = bubble_ ? bubble_->margin() : QMargins();
  const QSizeF c = contentSize(*model, cellWidth);
  return QSizeF(c.width() + mg.left() + mg.right(), c.height() + mg.top() + mg.bottom());
}

// The order matters: the views must exist before fill() writes to them, a custom bubble gets the
// model after the common parts are filled, and the layout comes last because the bubble's size
// depends on the model. A null model leaves the old content on show, but taps on it then do
// nothing.
void ChatMessageCell::setModel(const ChatMessageModelPtr& model) {
  model_ = model;
  if (!model_) return;
  if (!built_) build();
  fill();
  if (isCustomBubbleView(model_)) setCustomModel(model_);
  layoutSubviews();
}

// Has no effect before the first model, as there is no bubble yet. The bubble takes the margins
// first because layoutSubviews() reads them back to size it.
void ChatMessageCell::setBubbleMargin(const QMargins& margins) {
  if (!bubble_) return;
  bubble_->setMargin(margins);
  if (model_ && isCustomBubbleView(model_)) updateCustomBubbleViewMargin(margins, model_);
  layoutSubviews();
}

void ChatMessageCell::build() {
  built_ = true;
  // Fixed from the first model. The tail, the alignment and the presence of the status views all
  // follow from it, so later models must be on the same side.
  sender_ = model_->isSender;
  const ChatCellStyle& st = ChatCellStyle::shared();
  QWidget* content = contentView();

  avatar_ = new ImageView(content);
  avatar_->setObjectName(QStringLiteral("chatAvatar"));
  avatar_->setContentMode(ContentMode::ScaleAspectFill);
  avatar_->clipsToBounds = true;
  (new TapGestureRecognizer([this](GestureRecognizer& g) {
    // The model is read when the tap ends, not captured when the recognizer is made, so a reused
    // cell reports the message it shows now.
    if (g.state() != GestureState::Ended || !model_) return;
    if (auto* d = delegate_.get()) d->avatarViewSelected(model_);
  }))->addToView(avatar_);

  name_ = new Label(content);
  name_->setObjectName(QStringLiteral("chatName"));
  name_->setFont(systemFont(st.nameFontSize));
  name_->setTextColor(st.nameColor);
  name_->setTextAlignment(sender_ ? Qt::AlignRight : Qt::AlignLeft);
  name_->setVisible(st.showsName);

  bubble_ = new ChatBubbleView(sender_, content);
  (new TapGestureRecognizer([this](GestureRecognizer& g) {
    if (g.state() != GestureState::Ended || !model_) return;
    if (auto* d = delegate_.get()) d->messageCellSelected(model_);
  }))->addToView(bubble_);
  // A custom bubble replaces the standard content. Standard parts it does not create stay null,
  // and fill() and layoutContent() pass over them.
  if (isCustomBubbleView(model_)) {
    setCustomBubbleView(model_);
  } else {
    buildContentFor(model_->bodyType);
  }

  // The failure button and the activity indicator are made together, for sent messages only.
  // fill() and layoutSubviews() test `status_` alone and then use both, so neither may be made
  // without the other.
  if (sender_) {
    status_ = new Button(content);
    status_->setObjectName(QStringLiteral("chatStatusButton"));
    status_->setImage(icons().failed);
    status_->hide();
    connect(status_, &Control::touchUpInside, this, [this] {
      if (!model_) return;
      if (auto* d = delegate_.get()) d->statusButtonSelected(model_, this);
    });
    activity_ = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, content);
    activity_->setObjectName(QStringLiteral("chatActivity"));
    activity_->setHidesWhenStopped(true);
    activity_->stopAnimating();
  }
}

// Creates the parts for one kind of content; apart from fixed icons, what they show is set in
// fill(). The bubble is their parent and deletes them with itself.
void ChatMessageCell::buildContentFor(int bodyType) {
  const ChatCellStyle& st = ChatCellStyle::shared();
  ChatBubbleView* b = bubble_;
  auto label = [b](const QString& name, int points, const QColor& color) {
    auto* l = new Label(b);
    l->setObjectName(name);
    l->setFont(systemFont(points));
    l->setTextColor(color);
    return l;
  };
  switch (bodyType) {
    case ChatMessageBody::Image:
    case ChatMessageBody::Video:
    case ChatMessageBody::Location:
      b->imageView = new ImageView(b);
      b->imageView->setObjectName(QStringLiteral("chatBubbleImage"));
      b->imageView->setContentMode(ContentMode::ScaleAspectFill);
      b->imageView->clipsToBounds = true;
      if (bodyType == ChatMessageBody::Video) {
        b->videoPlayView = new ImageView(icons().play, b);
        b->videoPlayView->setObjectName(QStringLiteral("chatBubbleVideoPlay"));
      }
      if (bodyType == ChatMessageBody::Location) {
        // Set once here, since the preview is the same for each place; fill() leaves a location's
        // picture alone.
        b->imageView->setImage(icons().locationPreview);
        b->locationLabel = label(QStringLiteral("chatBubbleLocation"), 12, Qt::white);
        b->locationLabel->setTextAlignment(Qt::AlignCenter);
        b->locationLabel->setStyleSheet(QStringLiteral("background: rgba(0,0,0,130);"));
      } else {
        b->progressLabel = label(QStringLiteral("chatBubbleProgress"), 14, Qt::white);
        b->progressLabel->setTextAlignment(Qt::AlignCenter);
        b->progressLabel->setStyleSheet(QStringLiteral("background: rgba(0,0,0,100);"));
        b->progressLabel->hide();
      }
      break;
    case ChatMessageBody::Voice:
      // The icon and the duration label belong together: fill() checks only for the icon before it
      // writes to both.
      b->voiceImageView = new ImageView(b);
      b->voiceImageView->setObjectName(QStringLiteral("chatBubbleVoice"));
      b->voiceDurationLabel =
          label(QStringLiteral("chatBubbleVoiceDuration"), 14, st.messageTextColor);
      b->voiceDurationLabel->setTextAlignment((b->isSender() ? Qt::AlignRight : Qt::AlignLeft) |
                                              Qt::AlignVCenter);
      // Only received voice messages can be unheard. The radius of 4 turns the 8x8 square from
      // layoutContent() into a circle.
      if (!b->isSender()) {
        b->voiceUnreadDot = new QWidget(b);
        b->voiceUnreadDot->setObjectName(QStringLiteral("chatBubbleVoiceUnread"));
        b->voiceUnreadDot->setStyleSheet(
            QStringLiteral("background: rgb(230,60,50); border-radius: 4px;"));
      }
      break;
    case ChatMessageBody::File:
      b->fileIconView = new ImageView(icons().file, b);
      b->fileIconView->setObjectName(QStringLiteral("chatBubbleFileIcon"));
      b->fileNameLabel = label(QStringLiteral("chatBubbleFileName"), 14, st.messageTextColor);
      b->fileSizeLabel = label(QStringLiteral("chatBubbleFileSize"), 12, QColor(130, 130, 130));
      break;
    default:
      b->textLabel =
          label(QStringLiteral("chatBubbleText"), st.messageTextFontSize, st.messageTextColor);
      b->textLabel->setNumberOfLines(0);
      break;
  }
}

// Shows the first of these there is: the model's thumbnail, its full image, the file at its
// picture path once decoded, else `fail`. `points` is the size on show and limits how large the
// file is decoded.
void ChatMessageCell::showModelPicture(ImageView* view, QSizeF points, const Image& fail) {
  const ChatMessageModelPtr model = model_;
  if (!view || !model) return;
  const QImage& shown = !model->thumbnailImage.isNull() ? model->thumbnailImage : model->image;
  if (!shown.isNull()) {
    view->setImage(Image::fromPixmap(QPixmap::fromImage(shown)));
    return;
  }
  if (model->picturePath.isEmpty()) {
    view->setImage(fail);
    return;
  }
  // Clears what the cell showed for an earlier message, which would otherwise stay until the
  // decoding ends.
  view->setImage(Image());
  const qreal ratio = view->devicePixelRatioF();
  // The decoder is given device pixels: 200x150 points at a ratio of 2 ask for 400x300. The floor
  // of one pixel keeps the size from being empty.
  const QSize within = (points * ratio).toSize().expandedTo(QSize(1, 1));
  QPointer<ChatMessageCell> self(this);
  QPointer<ImageView> target(view);
  PictureDecoder::shared().run(
      this,
      [path = model->picturePath, limits = PictureLimits::fromSettings(), within] {
        // The read works on its own copies of the path, the limits and the size, and touches
        // neither the cell nor the model.
        return readPictureFileScaledWithin(path, limits, within);
      },
      [self, target, model, fail](const QImage& image) {
        // Kept even when the cell has moved on, so the next cell to show this message needs no
        // decoding. A thumbnail set in the meantime is not replaced.
        if (!image.isNull() && model->thumbnailImage.isNull()) model->thumbnailImage = image;
        // By now the cell or the view may be gone, or the cell may show another message; without
        // this check a late picture would land in the wrong row.
        if (!self || !target || self->model_ != model) return;
        if (image.isNull()) {
          target->setImage(fail);
          return;
        }
        target->setImage(Image::fromPixmap(QPixmap::fromImage(image)));
      },
      QStringLiteral("chat"));
}

// Writes the model into the views. It needs a model and a built cell. As cells are reused, a value
// that depends on the model has to be set in both directions, shown and hidden, started and
// stopped, or the last message's state would linger.
void ChatMessageCell::fill() {
  const ChatMessageModel& m = *model_;
  const ChatCellStyle& st = ChatCellStyle::shared();
  name_->setText(m.nickname);
  // The avatar: the model's picture, else its named picture (loaded from the URL when
  // there is one), else the fail picture.
  Image placeholder =
      m.avatarImageName.isEmpty() ? Image() : Image::namedIfPresent(m.avatarImageName);
  if (placeholder.isNull() && !m.failImageName.isEmpty())
    placeholder = Image::namedIfPresent(m.failImageName);
  if (!m.avatarImage.isNull()) {
    avatar_->setImage(Image::fromPixmap(QPixmap::fromImage(m.avatarImage)));
  } else if (!m.avatarURLPath.isEmpty()) {
    avatar_->setImageWithURL(QUrl(m.avatarURLPath), placeholder);
  } else {
    avatar_->setImage(placeholder);
  }
  const qreal a = st.avatarSize;
  // The mask has the size layoutSubviews() gives the avatar. It is set or cleared on each fill, so
  // a reused cell follows a changed corner radius.
  if (st.avatarCornerRadius > 0) {
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, a, a), st.avatarCornerRadius, st.avatarCornerRadius);
    avatar_->setMask(QRegion(clip.toFillPolygon().toPolygon()));
  } else {
    avatar_->clearMask();
  }

  ChatBubbleView* b = bubble_;
  if (b->textLabel) b->textLabel->setText(m.text);
  if (b->imageView && m.bodyType != ChatMessageBody::Location) {
    // The same fitted() size that contentSize() gives the bubble, so the picture is decoded for
    // the area it will fill.
    showModelPicture(b->imageView, fitted(m.imageSize, st.maxImageSize),
                     m.failImageName.isEmpty() ? Image() : Image::namedIfPresent(m.failImageName));
  }
  if (b->progressLabel) {
    // The percentage shows only while a message of one's own is under way and not yet complete; a
    // progress of 0.456 reads 46%.
    const bool uploading = m.isSender && m.messageStatus() == ChatDeliveryState::Delivering &&
                           m.progress < 1.0f && m.bodyType != ChatMessageBody::Location;
    b->progressLabel->setText(QStringLiteral("%1%").arg(qRound(m.progress * 100)));
    b->progressLabel->setVisible(uploading);
  }
  if (b->voiceImageView) {
    const QList<Image>& frames = b->isSender() ? icons().voiceSend : icons().voiceRecv;
    // The rest frame is set first in either case. The animation runs through frames 1 to 3 only,
    // as mid(1) leaves the rest frame out.
    b->voiceImageView->setImage(frames.first());
    if (m.isMediaPlaying) {
      b->voiceImageView->setAnimationImages(frames.mid(1));
      b->voiceImageView->setAnimationDuration(900);
      b->voiceImageView->setAnimationRepeatCount(0);
      b->voiceImageView->startAnimating();
    } else {
      b->voiceImageView->stopAnimating();
    }
    b->voiceDurationLabel->setText(QStringLiteral("%1''").arg(m.mediaDuration));
    if (b->voiceUnreadDot) b->voiceUnreadDot->setVisible(!m.isMediaPlayed);
  }
  if (b->locationLabel) b->locationLabel->setText(m.address);
  if (b->fileNameLabel) b->fileNameLabel->setText(m.fileName);
  if (b->fileSizeLabel) b->fileSizeLabel->setText(m.fileSizeDescription());

  if (status_) {
    const ChatDeliveryState s = m.messageStatus();
    // The button and the indicator share one place in the layout. They do not meet there, because
    // the states that show the button exclude the one that runs the indicator.
    status_->setVisible(s == ChatDeliveryState::Failed || s == ChatDeliveryState::Pending);
    if (s == ChatDeliveryState::Delivering) {
      activity_->show();
      activity_->startAnimating();
    } else {
      activity_->stopAnimating();
    }
  }
}

void ChatMessageCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  if (!built_ || !model_) return;
  const ChatCellStyle& st = ChatCellStyle::shared();
  const qreal w = width();
  const qreal a = st.avatarSize;
  // Sent rows mirror received ones. In a row 320 wide with an avatar of 40, a sent avatar starts
  // at 270; a bubble 100 wide starts at 320 - 58 - 100 = 162, and its status mark at 162 - 5 - 20
  // = 137.
  const qreal avatarX = sender_ ? w - kPadding - a : kPadding;
  avatar_->setGeometry(QRectF(avatarX, kPadding, a, a).toRect());
  const qreal nameH = st.showsName ? kNameHeight : 0;
  const qreal bubbleLeft = kPadding + a + kAvatarGap;
  const qreal nameW = std::max(0.0, w - 2 * bubbleLeft);
  name_->setGeometry(QRectF(bubbleLeft, kPadding - 2, nameW, nameH).toRect());
  const QSizeF bs = bubbleSizeForModel(model_, w);
  const qreal bx = sender_ ? w - bubbleLeft - bs.width() : bubbleLeft;
  bubble_->setGeometry(QRectF(QPointF(bx, kPadding + nameH), bs).toRect());
  if (status_) {
    const qreal sx = bx - 5 - kStatusSize;
    // Centred on the bubble up to a height of 40, then held near the top: 5 points down in a
    // bubble 30 high, 10 points down in one of 40 or 200.
    const qreal sy = kPadding + nameH + (std::min(bs.height(), 40.0) - kStatusSize) / 2;
    status_->setGeometry(QRectF(sx, sy, kStatusSize, kStatusSize).toRect());
    activity_->setGeometry(QRectF(sx, sy, kStatusSize, kStatusSize).toRect());
  }
}

// ---- Time cell

ChatTimeCell::ChatTimeCell(const QString& reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier),
      label_(new Label(contentView())) {
  selectionStyle = CellSelectionStyle::None;
  setBackgroundColor(Qt::transparent);
  label_->setObjectName(QStringLiteral("chatTime"));
  label_->setFont(systemFont(12));
  label_->setTextColor(Qt::white);
  label_->setTextAlignment(Qt::AlignCenter);
  label_->setStyleSheet(QStringLiteral("background: rgba(0,0,0,60); border-radius: 4px;"));
}

QString ChatTimeCell::title() const { return label_->text(); }

// The plate is as wide as its text, so a new title needs a new layout.
void ChatTimeCell::setTitle(const QString& title) {
  label_->setText(title);
  layoutSubviews();
}

void ChatTimeCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QSizeF s = label_->sizeThatFits(QSizeF(width() - 40, 20));
  // Six points of plate on either side of the text: a text 30.4 wide gives 31 + 12 = 43.
  const qreal w = std::ceil(s.width()) + 12;
  label_->setGeometry(QRectF((width() - w) / 2, (height() - 20) / 2, w, 20).toRect());
  // Without text the padding alone would still show as a plate 12 points wide.
  label_->setVisible(!label_->text().isEmpty());
}

}  // namespace platform::ui
