/*
 * Builds a search bar from a text field and a cancel button, and runs the search its signals
 * start. Editing, text changes and cancel reach the controller, which turns active or idle; while
 * active, empty text shows the dimmed cover and other text the results list. Both overlays are
 * siblings of the contents list, placed from its geometry, so an event filter on that list lays
 * them out again when it moves or resizes.
 */
#include "platform/ui/SearchBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace platform::ui {

namespace {

// The magnifier drawn at the field's left.
class Magnifier : public QWidget {
 public:
  explicit Magnifier(QWidget* parent = nullptr) : QWidget(parent) { resize(26, 20); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(142, 142, 147), 1.6));
    // The circle is centred on (12.5, 8.5) with radius 4.5; the handle starts 3 right and 3 down
    // of that centre, about 4.2 away, so it meets the rim.
    p.drawEllipse(QRectF(8, 4, 9, 9));
    p.drawLine(QPointF(15.5, 11.5), QPointF(19.5, 15.5));
  }
};

constexpr int kCancelWidth = 60;

}  // namespace

SearchBar::SearchBar(QWidget* parent) : QWidget(parent) {
  resize(320, kHeight);
  field_ = new TextField(this);
  field_->setObjectName(QStringLiteral("searchField"));
  field_->setFont(systemFont(14));
  field_->setLeftView(new Magnifier);
  field_->setClearButtonMode(TextField::ViewMode::WhileEditing);
  field_->setStyleSheet(QStringLiteral("background: white; border-radius: 5px;"));
  cancel_ = new Button(this, Button::System);
  cancel_->setObjectName(QStringLiteral("searchCancel"));
  cancel_->setTitle(QStringLiteral("Cancel"));
  cancel_->setTitleFont(systemFont(16));
  cancel_->hide();
  connect(field_, &TextField::editingDidBegin, this, &SearchBar::textDidBeginEditing);
  connect(field_, &TextField::editingDidEnd, this, &SearchBar::textDidEndEditing);
  // QLineEdit::textChanged also fires for setText(), so text set in code reaches observers just as
  // typing does.
  connect(field_, &QLineEdit::textChanged, this,
          [this](const QString& t) { emit textDidChange(t); });
  connect(field_, &TextField::editingDidEndOnExit, this, &SearchBar::searchButtonClicked);
  connect(cancel_, &Control::touchUpInside, this, &SearchBar::cancelButtonClicked);
  // A widget not yet shown gets its resize event only on showing, so the first layout is done by
  // hand.
  layoutParts();
}

QString SearchBar::text() const { return field_->text(); }
void SearchBar::setText(const QString& t) { field_->setText(t); }
QString SearchBar::placeholder() const { return field_->placeholderText(); }
void SearchBar::setPlaceholder(const QString& p) { field_->setPlaceholderText(p); }

void SearchBar::setShowsCancelButton(bool show) {
  showsCancel_ = show;
  cancel_->setVisible(show);
  layoutParts();
}

void SearchBar::setFieldRightInset(int inset) {
  rightInset_ = std::max(0, inset);
  layoutParts();
}

void SearchBar::layoutParts() {
  // At width 320 the field is 304 wide with the default inset of 8, and 252 wide beside the cancel
  // button, which starts at x 260.
  const int right = showsCancel_ ? kCancelWidth : rightInset_;
  field_->setGeometry(8, 8, std::max(0, width() - 8 - right), height() - 16);
  cancel_->setGeometry(width() - kCancelWidth, 0, kCancelWidth, height());
}

void SearchBar::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutParts();
}

void SearchBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), barTintColor);
  p.setPen(QColor(178, 178, 178));
  p.drawLine(0, height() - 1, width(), height() - 1);
}

// --- display controller -----------------------------------------------------------

SearchDisplayController::SearchDisplayController(SearchBar* bar, TableView* contents,
                                                 QObject* parent)
    : QObject(parent), bar_(bar), contents_(contents) {
  // Sharing the list's parent keeps the overlays still while content scrolls and lets the list's
  // geometry() serve them unconverted.
  QWidget* host = contents->parentWidget();
  results_ = new TableView(TableViewStyle::Plain, host);
  results_->setObjectName(QStringLiteral("searchResultsTable"));
  results_->hide();
  dim_ = new QWidget(host);
  dim_->setObjectName(QStringLiteral("searchDimmingView"));
  dim_->setAttribute(Qt::WA_StyledBackground);
  dim_->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 100);"));
  dim_->installEventFilter(this);
  dim_->hide();
  connect(bar, &SearchBar::textDidBeginEditing, this, [this] { setActive(true); });
  connect(bar, &SearchBar::textDidChange, this, &SearchDisplayController::textChanged);
  connect(bar, &SearchBar::cancelButtonClicked, this, [this] { setActive(false); });
  contents->installEventFilter(this);
}

SearchDisplayController::~SearchDisplayController() {
  // The overlays are children of the host, not of this object, so they are deleted here; if the
  // host went first, the QPointers are null and delete does nothing.
  delete results_.data();
  delete dim_.data();
}

void SearchDisplayController::setSearchResultsDataSource(TableViewDataSource* d) {
  results_->setDataSource(d);
}

void SearchDisplayController::setSearchResultsDelegate(TableViewDelegate* d) {
  results_->setDelegate(d);
}

void SearchDisplayController::setActive(bool active) {
  if (active == active_ || !bar_ || !contents_) return;
  // Set before the calls below re-enter: on start, textChanged() with text would otherwise call
  // back here without end; on end, clearing the text would count as a change within a live search.
  active_ = active;
  if (active) {
    delegate_.with(
        [&](SearchDisplayDelegate& d) { d.searchDisplayControllerWillBeginSearch(*this); });
    // The bar heads the list: bring it into view before covering what is below it.
    contents_->setContentOffset(contents_->minimumOffset(), false);
    // The overlays do not follow the content, so the list has to stay at its top while they cover
    // it.
    contents_->setScrollEnabled(false);
    bar_->setShowsCancelButton(true);
    layoutOverlays();
    textChanged(bar_->text());
  } else {
    bar_->setShowsCancelButton(false);
    bar_->setText(QString());
    bar_->textField()->clearFocus();
    contents_->setScrollEnabled(true);
    results_->hide();
    dim_->hide();
    delegate_.with([&](SearchDisplayDelegate& d) { d.searchDisplayControllerDidEndSearch(*this); });
  }
}

void SearchDisplayController::textChanged(const QString& text) {
  if (!active_) {
    if (text.isEmpty()) return;
    // setActive() calls textChanged() again with the flag set, and that inner call picks the
    // overlay.
    setActive(true);  // text set without editing first
    return;
  }
  layoutOverlays();
  if (text.isEmpty()) {
    results_->hide();
    dim_->show();
    dim_->raise();
    return;
  }
  dim_->hide();
  // Stays true unless the delegate refuses; the list is shown either way, without a reload after a
  // refusal.
  bool reload = true;
  delegate_.with(
      [&](SearchDisplayDelegate& d) { reload = d.shouldReloadTableForSearchString(*this, text); });
  if (reload) results_->reloadData();
  results_->show();
  results_->raise();
}

void SearchDisplayController::layoutOverlays() {
  if (!contents_) return;
  const QRect c = contents_->geometry();
  const int barBottom = bar_ ? bar_->height() : SearchBar::kHeight;
  // A list at y 64 and 416 high under a bar of 44 gives an area at y 108, 372 high; a list shorter
  // than the bar gives height 0.
  const QRect area(c.x(), c.y() + barBottom, c.width(), std::max(0, c.height() - barBottom));
  results_->setGeometry(area);
  dim_->setGeometry(area);
}

bool SearchDisplayController::eventFilter(QObject* o, QEvent* e) {
  if (o == dim_ && e->type() == QEvent::MouseButtonPress) {
    e->accept();  // the cover takes the touch that ends the search
    return true;
  }
  if (o == dim_ && e->type() == QEvent::MouseButtonRelease) {
    setActive(false);
    return true;
  }
  // Event type first: the table also sends events while it is being destroyed, when it
  // may no longer be looked at as a table.
  if ((e->type() == QEvent::Resize || e->type() == QEvent::Move) && active_ && o == contents_) {
    layoutOverlays();
  }
  return QObject::eventFilter(o, e);
}

}  // namespace platform::ui
