/*
 * Draws the closed drop-down as labels laid over a button and opens its choices as a table on a
 * separate dimmed layer. A tap runs listButtonAction, which opens the list or goes through
 * toggleList; popDownTheTableView opens, popUpTheTableView closes, and both animate the table's
 * height. The button is the table's data source and delegate, so rows come straight from
 * listArray. isAdded_ and isPopped_ decide what the next tap does, and the layer is kept from one
 * opening to the next.
 */
#include "VSXiaLaListButton.h"

#include <QPainter>
#include <QtMath>

#include "VSTextUtilities.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {

const QString kCellIdentifier = QStringLiteral("cell");

// The list's 0.5-point frame, drawn over the rows.
class ListBorder : public QWidget {
 public:
  ListBorder(QWidget* parent, const QColor& color, qreal radius)
      : QWidget(parent), color_(color), radius_(radius) {
    // The border covers the whole list, so without this it would take the taps meant for the rows.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, radius_ > 0);
    p.setPen(QPen(color_, 0.5));
    // A quarter-point inset, half the pen's width, keeps the whole stroke inside the widget, where
    // it is not clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), radius_, radius_);
  }

 private:
  QColor color_;
  qreal radius_;
};

// QRect::setHeight moves the bottom edge only, so the list grows and shrinks with its top fixed.
QRect withHeight(QRect r, int height) {
  r.setHeight(height);
  return r;
}

}  // namespace

namespace vs::dropdown {

BorderedList::BorderedList(const QString& name, const QColor& background, const QColor& border,
                           qreal radius)
    : TableView(TableViewStyle::Plain) {
  setObjectName(name);
  setBackgroundColor(background);
  border_ = new ListBorder(this, border, radius);
}

void BorderedList::resizeEvent(QResizeEvent* e) {
  TableView::resizeEvent(e);
  border_->setGeometry(rect());
  border_->raise();
}

Control* makeDimmingLayer(const QString& name, QObject* context, std::function<void()> onTap) {
  auto* layer = new Control;
  layer->setObjectName(name);
  setBackgroundColor(layer, QColor::fromRgbF(0.16, 0.17, 0.21, 0.5));
  // Escape closes the list as a tap on the layer does.
  QPointer<QObject> guard(context);
  // The closure takes a copy of onTap, so it must come before the connect below, which moves onTap
  // away. Qt drops that connection along with context; here only the guard can tell.
  setEscapeAction(layer, [guard, onTap] {
    if (guard) onTap();
  });
  QObject::connect(layer, &Control::touchUpInside, context, std::move(onTap));
  return layer;
}

void putOnKeyWindow(QWidget* layer) {
  if (Window* window = Window::keyWindow()) {
    // setParent hides a widget, so show must follow it. With no key window the layer stays as it
    // was.
    layer->setParent(window);
    layer->setGeometry(QRect(QPoint(0, 0), platform::core::DeviceInfo::shared().profile().size()));
    layer->show();
    layer->raise();
  }
}

TableViewCell* choiceCell(TableView& t, const QString& text) {
  TableViewCell* cell = t.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) cell = new TableViewCell(TableViewCellStyle::Default, kCellIdentifier);
  // A reused row still carries its last text, so everything is set again.
  cell->setBackgroundColor(Qt::transparent);
  Label* label = cell->textLabel();
  label->setTextColor(Qt::black);
  label->setTextAlignment(Qt::AlignCenter);
  label->setText(text);
  return cell;
}

}  // namespace vs::dropdown

VSXiaLaListButton::VSXiaLaListButton(QWidget* parent) : VSButton(parent) {}
VSXiaLaListButton::VSXiaLaListButton(const QRect& frame, QWidget* parent)
    : VSButton(frame, parent) {}

VSXiaLaListButton::~VSXiaLaListButton() {
  // The dimming layer lives on the window (or nowhere) and holds the list, whose data
  // source this button is.
  delete backControl_;
}

void VSXiaLaListButton::buttonShowSettingtext_withFont(const QString& caption, double) {
  const int h = height();
  // The parts and the tap connection are made once; a second connection would run listButtonAction
  // twice per tap, opening and closing the list. Later calls only set texts, looks and geometry
  // again.
  if (!leftLabel_) {
    leftLabel_ = new VSLabel(this);
    leftLabel_->setObjectName(QStringLiteral("vsXiaLaCaption"));
    rightLabel_ = new VSLabel(this);
    rightLabel_->setObjectName(QStringLiteral("vsXiaLaValue"));
    arrowBox_ = new VSView(this);
    arrowImageView_ = new VSImageView(Image::named(QStringLiteral("triangle")), arrowBox_);
    for (QWidget* w : std::initializer_list<QWidget*>{leftLabel_, rightLabel_, arrowBox_}) {
      w->setAttribute(Qt::WA_TransparentForMouseEvents);
      w->show();
    }
    connect(this, &Control::touchUpInside, this, [this] { listButtonAction(this); });
  }
  leftLabel_->setText(caption);
  leftLabel_->setTextColor(Qt::black);
  leftLabel_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setBackgroundColor(leftLabel_, Qt::transparent);
  // With a 200-wide button and a measured text width of 40.2, the caption is 46 wide from x 10,
  // the value label runs from 56 for 124 points, and the arrow box takes the last 20 from 180.
  const QSizeF size = NSString::caculateTextHeight_fontSize(caption, 15);
  const int lw = qCeil(size.width() + 5), lh = qCeil(size.height() + 5);
  leftLabel_->setGeometry(10, (h - lh) / 2, lw, lh);

  // Each call puts the prompt back in place of an earlier choice.
  rightLabel_->setText(QStringLiteral("请 选 择"));
  rightLabel_->setTextColor(Qt::black);
  rightLabel_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  rightLabel_->setFont(systemFont(15));
  setBackgroundColor(rightLabel_, Qt::transparent);
  const int rx = leftLabel_->geometry().right() + 1;
  rightLabel_->setGeometry(rx, (h - 30) / 2, std::max(0, width() - 20 - rx), 30);

  const int bx = rightLabel_->geometry().right() + 1;
  arrowBox_->setGeometry(bx, (h - 30) / 2, std::max(0, width() - bx), 30);
  setBackgroundColor(arrowBox_, QColor(228, 230, 229));
  arrowImageView_->setGeometry(QRectF(arrowBox_->width() - 2.5 - 15, 7.5, 15, 15).toRect());
  arrowImageView_->show();
}

void VSXiaLaListButton::listButtonAction(QWidget* sender) {
  if (!isAdded_) {
    addTableView(sender ? sender->geometry() : geometry());
    isAdded_ = true;
    isPopped_ = true;
    popDownTheTableView();
  } else {
    toggleList();
  }
}

void VSXiaLaListButton::toggleList() {
  if (isPopped_) {
    popUpTheTableView();
  } else {
    popDownTheTableView();
  }
  isPopped_ = !isPopped_;
}

Control* VSXiaLaListButton::backControl() {
  if (!backControl_) {
    backControl_ = vs::dropdown::makeDimmingLayer(QStringLiteral("vsXiaLaBackControl"), this,
                                                  [this] { backControl_Dismiss(); });
  }
  return backControl_;
}

void VSXiaLaListButton::addTableView(const QRect& rect) {
  Control* back = backControl();
  // The layer must be on the window before the frame is worked out, since mapFromGlobal below
  // depends on where it sits.
  vs::dropdown::putOnKeyWindow(back);
  // Each list is built anew; the one it replaces goes with it rather than staying on
  // the layer, hidden.
  if (listTableView_) listTableView_->deleteLater();
  auto* table = new vs::dropdown::BorderedList(QStringLiteral("vsXiaLaList"), QColor(241, 241, 241),
                                               QColor(215, 215, 215), 0);
  table->setDataSource(static_cast<TableViewDataSource*>(this));
  table->setDelegate(static_cast<TableViewDelegate*>(this));
  table->setParent(back);
  table->hide();
  listTableView_ = table;

  // Under the caption, 2 points down, from its right edge, as wide as the value label
  // and the arrow; without a caption, under the rectangle (in the button's parent).
  QRect frame(rect.x(), rect.y() + rect.height(), rect.width(), 0);
  if (leftLabel_ && rightLabel_) {
    const QPoint corner =
        leftLabel_->mapToGlobal(QPoint(leftLabel_->width(), leftLabel_->height()));
    frame = QRect(back->mapFromGlobal(corner) + QPoint(0, 2), QSize(rightLabel_->width() + 19, 0));
  } else if (parentWidget()) {
    frame.moveTopLeft(back->mapFromGlobal(parentWidget()->mapToGlobal(frame.topLeft())));
  }
  table->setGeometry(frame);
}

void VSXiaLaListButton::popDownTheTableView() {
  addTableView(geometry());
  TableView* table = listTableView_;
  table->show();
  table->reloadData();
  // Three rows give 105 and four 140; five would need 175 and are held to 150. An empty list stays
  // at 0.
  const int height = std::min(kRowHeight * int(listArray.size()), kMaxListHeight);
  Animator::animate(table, ViewTarget{withHeight(table->geometry(), height), {}, {}},
                    {kAnimationMs});
  if (arrowImageView_) {
    // Each opening and each closing adds half a turn, so a pair brings the triangle back to where
    // it began.
    Animator::animate(arrowImageView_, ViewTarget{{}, {}, rotation(arrowImageView_) + M_PI},
                      {kAnimationMs});
  }
}

void VSXiaLaListButton::popUpTheTableView() {
  QPointer<TableView> table = listTableView_;
  QPointer<Control> back = backControl_;
  QPointer<VSXiaLaListButton> self(this);
  // Runs when the closing animation ends, by which time the button, the table or the layer may be
  // gone, hence the guarded pointers.
  auto remove = [self, table, back](bool) {
    // Only the list this closing was for; a newer opening keeps the layer.
    const bool current = self && table && table == self->listTableView_;
    if (table) table->deleteLater();
    if (current && back) {
      back->hide();
      // Off the window the layer has no parent to delete it, so the destructor does.
      back->setParent(nullptr);
    }
  };
  if (arrowImageView_) {
    Animator::animate(arrowImageView_, ViewTarget{{}, {}, rotation(arrowImageView_) + M_PI},
                      {kAnimationMs});
  }
  if (table) {
    Animator::animate(table, ViewTarget{withHeight(table->geometry(), 0), {}, {}}, {kAnimationMs},
                      remove);
  } else {
    remove(true);
  }
}

void VSXiaLaListButton::backControl_Dismiss() {
  // isPopped_ stays true here; the next tap takes the first branch of listButtonAction, which sets
  // it anew, instead of toggling.
  isAdded_ = false;
  popUpTheTableView();
}

int VSXiaLaListButton::numberOfRowsInSection(TableView&, int) { return int(listArray.size()); }

TableViewCell* VSXiaLaListButton::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  return vs::dropdown::choiceCell(t, listArray.value(p.row));
}

qreal VSXiaLaListButton::heightForRowAtIndexPath(TableView&, IndexPath) { return kRowHeight; }

void VSXiaLaListButton::didSelectRowAtIndexPath(TableView&, IndexPath p) {
  if (p.row < 0 || p.row >= listArray.size()) return;
  // Copied, so the text holds even if the delegate changes listArray.
  const QString choice = listArray.at(p.row);
  if (rightLabel_) rightLabel_->setText(QStringLiteral("  %1").arg(choice));
  // The delegate may let the button go; the list closes only while it stays.
  QPointer<VSXiaLaListButton> self(this);
  delegate_.with(
      [&](VSXiaLaListButtonDelegate& d) { d.gainTheValueOfList_withNSString(this, choice); });
  if (self) toggleList();
}
