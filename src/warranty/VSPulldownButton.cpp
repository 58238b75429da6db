/*
 * Runs a button whose list of choices opens on a layer over the window, and lays out a row with a
 * caption beside another drop-down button. A tap reaches listButtonAction, which opens or closes
 * the list by isAdded_ and isPopped_; choosing a row, tapping the layer and tapaction close it
 * too. popDownTheTableView opens and popUpTheTableView closes, and neither touches those flags, so
 * their callers must keep them in step. Once a close has finished, list and layer are taken off
 * the window and kept for the next opening. wy_setInit has to run first, since it makes the
 * visible parts.
 */
#include "VSPulldownButton.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "VSCategories.h"
#include "VSTextUtilities.h"
#include "VSXiaLaListButton.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Animation.h"

using namespace platform::ui;

namespace {

const QColor kButtonColor(240, 241, 242);

// A dark grey half-point line along the bottom of a row; touches go through.
class RowLine : public QWidget {
 public:
  explicit RowLine(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("vsPulldownRowLine"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(Qt::darkGray, 0.5));
    p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
  }
};

// `frame` scaled by `s` about its centre.
QRect scaled(const QRect& frame, double s) {
  const QSizeF size(frame.width() * s, frame.height() * s);
  // QRect::center() gives whole points, so the centre is taken from a QRectF and rounding happens
  // once, at the end. A 320 by 180 frame at 0.01 is 3.2 by 1.8 before that.
  const QPointF c = QRectF(frame).center();
  return QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height())
      .toRect();
}

}  // namespace

VSPulldownButton::~VSPulldownButton() {
  // The layer lives on the window (or nowhere) and holds the list while it shows; a
  // closed list stands alone. The list's data source is this button.
  delete backControl_;
  // If the list was a child of the layer, it went with it and this QPointer is already null, so
  // the delete does nothing.
  delete listTableView_;
}

// Call it once: a second call would add another label and triangle and a second connection, and
// one tap would then run listButtonAction twice.
void VSPulldownButton::wy_setInit() {
  setObjectName(QStringLiteral("vsPulldownButton"));
  setBackgroundColor(this, kButtonColor);
  UIView::vs_setCornerRadius(this, 5);

  conLabel_ = new VSLabel(this);
  conLabel_->setObjectName(QStringLiteral("vsPulldownValue"));
  conLabel_->setText(QStringLiteral("请 选 择"));
  conLabel_->setTextColor(Qt::black);
  conLabel_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setBackgroundColor(conLabel_, Qt::transparent);
  // Label and triangle let touches through, so a tap on either still reaches the button.
  conLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  conLabel_->show();

  arrowImageView_ = new VSImageView(Image::named(QStringLiteral("triangle")), this);
  arrowImageView_->setAttribute(Qt::WA_TransparentForMouseEvents);
  arrowImageView_->show();

  listArray_.clear();
  isAdded_ = false;
  isPopped_ = false;
  connect(this, &Control::touchUpInside, this, [this] { listButtonAction(this); });
  placeParts();
}

void VSPulldownButton::resizeEvent(QResizeEvent* e) {
  VSButton::resizeEvent(e);
  placeParts();
}

void VSPulldownButton::placeParts() {
  // A resize can arrive before wy_setInit has made the parts.
  if (!conLabel_) return;
  // In a button 200 wide the label spans 5 to 180 and the triangle 182.5 to 197.5; below a width
  // of 25 the label's width stays 0.
  conLabel_->setGeometry(5, 0, std::max(0, width() - 5 - 20), height());
  fitValueText();
  arrowImageView_->setGeometry(QRectF(width() - 2.5 - 15, (height() - 15) / 2.0, 15, 15).toRect());
}

void VSPulldownButton::fitValueText() {
  // Bold 15, shrunk until the text fits the label's width.
  QFont font = systemFont(15, true);
  // Measured from size 15 on each call, so a short text after a long one gets its full size back.
  // A text needing 250 points in a label of 175 is set at 15 * 175 / 250 = 10.5.
  const qreal needed = QFontMetricsF(font).horizontalAdvance(conLabel_->text());
  if (needed > conLabel_->width() && needed > 0 && conLabel_->width() > 0) {
    font.setPointSizeF(std::max<qreal>(1, 15 * conLabel_->width() / needed));
  }
  conLabel_->setFont(font);
}

void VSPulldownButton::setListArray(const QVariantList& array) {
  listArray_ = array;
  // Before the first opening there is no list to refresh; popDownTheTableView reloads it when it
  // opens.
  if (listTableView_) listTableView_->reloadData();
}

View* VSPulldownButton::backView() {
  if (!backView_) {
    backView_ = new View;
    backView_->setObjectName(QStringLiteral("vsPulldownBackView"));
    setBackgroundColor(backView_, rgb(254, 255, 255));
    UIView::vs_setCornerRadius(backView_, 5);
    // The view has no parent to delete it, so its life is tied to the button's.
    connect(this, &QObject::destroyed, backView_, &QObject::deleteLater);
  }
  return backView_;
}

Control* VSPulldownButton::backControl() {
  // The QPointer turns null if the layer is destroyed along with its window, and the next call
  // then makes a new one. ListTableView works the same way.
  if (!backControl_) {
    backControl_ = vs::dropdown::makeDimmingLayer(QStringLiteral("vsPulldownBackControl"), this,
                                                  [this] { backControlDismiss(); });
  }
  return backControl_;
}

TableView* VSPulldownButton::ListTableView() {
  if (!listTableView_) {
    auto* table =
        new vs::dropdown::BorderedList(QStringLiteral("vsPulldownList"), Qt::white, Qt::black, 5);
    // No separators from the table, since each row gets its own RowLine.
    table->setSeparatorStyle(SeparatorStyle::None);
    table->setDataSource(static_cast<TableViewDataSource*>(this));
    table->setDelegate(static_cast<TableViewDelegate*>(this));
    UIView::vs_setCornerRadius(table, 5);
    table->hide();
    listTableView_ = table;
  }
  return listTableView_;
}

QRect VSPulldownButton::listFrame() {
  const QSize screen = platform::core::DeviceInfo::shared().profile().size();
  // In the layer's coordinates. On a screen 360 wide the list is 320 by 180, room for five rows of
  // 35 and a part of the sixth.
  return QRect(20, 100, screen.width() - 40, 180);
}

// After a close by a second tap, a choice or tapaction, isAdded_ stays true and the next tap takes
// the last branch; after backControlDismiss it takes the first. Both end in popDownTheTableView.
void VSPulldownButton::listButtonAction(QWidget*) {
  if (!isAdded_) {
    addTableView();
    isAdded_ = true;
    isPopped_ = true;
    popDownTheTableView();
  } else if (isPopped_) {
    popUpTheTableView();
    isPopped_ = false;
  } else {
    popDownTheTableView();
    isPopped_ = true;
  }
}

void VSPulldownButton::addTableView() {
  Control* back = backControl();
  vs::dropdown::putOnKeyWindow(back);
  TableView* table = ListTableView();
  // setParent hides a widget, so it is called only when the parent changes, and
  // popDownTheTableView shows the list afterwards.
  if (table->parentWidget() != back) table->setParent(back);
  // A close may still be running; it has to stop before the frame is set, or it would go on
  // shrinking the list.
  Animator::stopAll(table);
  table->setGeometry(scaled(listFrame(), listScale_));
}

void VSPulldownButton::popDownTheTableView() {
  // Must come before listScale_ becomes 1: it places the list at the scale the last close left,
  // which is where the growth starts.
  addTableView();
  TableView* table = ListTableView();
  table->reloadData();
  table->show();
  table->raise();
  listScale_ = 1;
  Animator::animate(table, ViewTarget{listFrame(), {}, {}}, {kAnimationMs});
  turnArrow();
}

void VSPulldownButton::popUpTheTableView() {
  TableView* table = ListTableView();
  listScale_ = kClosedScale;
  // The button may be destroyed during the 0.3 s, so the callback checks a guarded pointer instead
  // of using this.
  QPointer<VSPulldownButton> self(this);
  Animator::animate(table, ViewTarget{scaled(listFrame(), kClosedScale), {}, {}}, {kAnimationMs},
                    [self](bool finished) {
                      // A newer opening took the list over.
                      if (!self || !finished) return;
                      // The list leaves the layer first, then the layer leaves the window, so
                      // neither is destroyed with a former parent while closed.
                      if (self->listTableView_) self->listTableView_->setParent(nullptr);
                      if (self->backControl_) {
                        self->backControl_->hide();
                        self->backControl_->setParent(nullptr);
                      }
                    });
  turnArrow();
}

// Adds half a turn to the present angle: 0 to π on opening, π to 2π on closing. The direction
// matches the list only if each opening and closing turns it once.
void VSPulldownButton::turnArrow() {
  if (!arrowImageView_) return;
  Animator::animate(arrowImageView_, ViewTarget{{}, {}, rotation(arrowImageView_) + M_PI},
                    {kAnimationMs});
}

void VSPulldownButton::backControlDismiss() {
  isAdded_ = false;
  isPopped_ = false;
  popUpTheTableView();
}

void VSPulldownButton::tapaction() {
  if (isAdded_ && isPopped_) {
    popUpTheTableView();
    isPopped_ = false;
  }
}

int VSPulldownButton::numberOfRowsInSection(TableView&, int) { return int(listArray_.size()); }

TableViewCell* VSPulldownButton::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  TableViewCell* cell = vs::dropdown::choiceCell(t, listArray_.value(p.row).toString());
  // The line is looked up by its object name, so a cell that already has one does not get a
  // second.
  if (!cell->findChild<QWidget*>(QStringLiteral("vsPulldownRowLine"))) {
    auto* line = new RowLine(cell);
    line->setGeometry(0, 0, cell->width(), kRowHeight);
    line->show();
  }
  if (auto* line = cell->findChild<QWidget*>(QStringLiteral("vsPulldownRowLine"))) {
    // Set on each call, because the cell may still be narrower than the table.
    line->setGeometry(0, 0, std::max(cell->width(), t.width()), kRowHeight);
    line->raise();
  }
  return cell;
}

qreal VSPulldownButton::heightForRowAtIndexPath(TableView&, IndexPath) { return kRowHeight; }

void VSPulldownButton::didSelectRowAtIndexPath(TableView&, IndexPath p) {
  if (p.row < 0 || p.row >= listArray_.size()) return;
  // A copy, so the delegate may replace listArray_ while it is being told of the choice.
  const QVariant choice = listArray_.at(p.row);
  conLabel_->setText(choice.toString());
  fitValueText();
  QPointer<VSPulldownButton> self(this);
  if (auto* d = vs::answers<VSPulldownButtonDelegate>(delegate_.data())) {
    d->gainTheValueOfList_withNSString(this, choice);
  }
  // The delegate may have destroyed the button; its members must not be touched then.
  if (!self) return;
  popUpTheTableView();
  isPopped_ = false;
}

void VSXiaLaBtnView::wy_setInit() {
  setBackgroundColor(this, Qt::transparent);
  leftLabel_ = new VSLabel(this);
  leftLabel_->setObjectName(QStringLiteral("vsXiaLaBtnCaption"));
  leftLabel_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  leftLabel_->setFont(systemFont(15));
  leftLabel_->show();
  rightButton_ = new VSXiaLaListButton(this);
  setBackgroundColor(rightButton_, rgb(241, 241, 241));
  rightButton_->show();
  layoutSubviews();
}

// Lays out at once; before wy_setInit the size is only stored.
void VSXiaLaBtnView::setLeftLabelFontSize(double size) {
  leftLabelFontSize_ = size;
  layoutSubviews();
}

void VSXiaLaBtnView::resizeEvent(QResizeEvent* e) {
  VSView::resizeEvent(e);
  layoutSubviews();
}

// The caption is measured here, so a changed text gets its new width at the next pass. With a text
// 60 wide in a row of 300, the button starts at 70 and is 230 wide, ending at the row's edge.
void VSXiaLaBtnView::layoutSubviews() {
  if (!leftLabel_) return;
  leftLabel_->setFont(systemFont(leftLabelFontSize_));
  const QSizeF text = NSString::caculateTextHeight_fontSize(leftLabel_->text(), leftLabelFontSize_);
  const qreal tw = text.width(), th = text.height();
  leftLabel_->setGeometry(QRectF(10, (height() - (th + 5)) / 2, tw + 5, th + 5).toRect());
  // Up to the row's right edge (a width of row width - tw + 5 ran 15 points past it and
  // cut the triangle off).
  rightButton_->setGeometry(QRectF(tw + 10, 0, width() - (tw + 10), height()).toRect());
}
