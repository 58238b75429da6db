/*
 * Shows a foldable list driven by three parallel lists that are kept in step with the table's
 * rows. viewDidLoad fills them through initData before initViews creates the table, because the
 * reload there already needs the rows. cellForRowAtIndexPath reads a row's model and builds a
 * question cell or hands over to the answer builder. didSelectRowAtIndexPath changes the lists
 * first and then animates the matching row in or out.
 */
#include "HMHelpVC.h"

#include <QPainter>

#include "ACLanguageUtil.h"
#include "HMIRSharedFunction.h"
#include "HMMineRows.h"
#include "HelpTableViewCell.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
// Does double duty: it is the key that holds a question's text and the value of "type" that marks
// a question row. kAnswer works likewise.
const QString kQuestion = QStringLiteral("question");
const QString kAnswer = QStringLiteral("anwser");
const QString kType = QStringLiteral("type");
const QString kClose = QStringLiteral("close");
// Two identifiers keep question and answer cells in separate reuse pools, so the answer builder
// gets back its own cell class.
const QString kQuestionId = QStringLiteral("help_question");
const QString kAnswerId = QStringLiteral("help_anwser");

QString helpText(const QString& key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}

QVariantMap questionModel(const QString& text, bool close) {
  return {{kQuestion, text}, {kType, kQuestion}, {kClose, close}};
}
}  // namespace

HMHelpVC::HMHelpVC(QObject* parent) : HMMoreThirdBase(parent) {}

void HMHelpVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  initData();
  initViews();
}

void HMHelpVC::initData() {
  // Emptying the lists first lets a repeat call start afresh instead of appending. The table is
  // not reloaded here, so a caller that refills a visible page must do that itself.
  arrayQusetion_.clear();
  arrayAnwser_.clear();
  arrayQuestionDic_.clear();
  const int n = HMIRSharedFunction::getCurrentLanguage() == QLatin1String("zh-Hans") ? 15 : 8;
  // Keys count from 1 and list entries from 0, so "MORE_Q_1" lands at index 0.
  for (int i = 1; i <= n; ++i) {
    const QString question = helpText(QStringLiteral("MORE_Q_%1").arg(i));
    arrayQusetion_ << question;
    arrayAnwser_ << helpText(QStringLiteral("MORE_A_%1").arg(i));
    arrayQuestionDic_ << questionModel(question, true);
  }
}

void HMHelpVC::initViews() {
  setNavTitle(helpText(QStringLiteral("MORE_FAQ")));
  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));
  const QSize screen = platform::core::DeviceInfo::shared().profile().size();
  tableView_ = new TableView(TableViewStyle::Plain, view());
  tableView_->setObjectName(QStringLiteral("faqTable"));
  tableView_->setGeometry(0, 0, screen.width(), screen.height());
  tableView_->setBackgroundColor(Qt::transparent);
  tableView_->setSeparatorStyle(SeparatorStyle::None);
  auto* footer = new QWidget;
  footer->resize(screen.width(), 0);
  tableView_->setTableFooterView(footer);
  tableView_->setContentInset({64, 0, 0, 0});
  tableView_->setDataSource(static_cast<TableViewDataSource*>(this));
  tableView_->setDelegate(static_cast<TableViewDelegate*>(this));
  tableView_->lower();
  tableView_->reloadData();
}

int HMHelpVC::numberOfRowsInSection(TableView&, int) { return int(arrayQuestionDic_.size()); }

namespace {
// The arrows are the TV pad's white glyphs; the FAQ draws them grey on its light rows.
Image greyArrow(const QString& name) {
  QPixmap pm = Image::named(name).pixmap(QSizeF(), 2.0);
  QPainter p(&pm);
  // SourceIn keeps the glyph's alpha and replaces its colour, so the arrow's shape turns grey and
  // the transparent parts stay clear.
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(pm.rect(), QColor(154, 154, 159));
  p.end();
  return Image::fromPixmap(pm, 2.0);
}
}  // namespace

void HMHelpVC::setArrow(TableViewCell* cell, bool open) {
  auto* arrow = qobject_cast<ImageView*>(cell->accessoryView());
  // A reused question cell keeps its arrow view and only gets a new picture; with no accessory
  // set, the cast of null gives null and a view is made.
  if (!arrow) {
    arrow = new ImageView;
    arrow->setFixedSize(16, 16);
    arrow->setContentMode(ContentMode::ScaleAspectFit);
    cell->setAccessoryView(arrow);
  }
  const QString name = open ? QStringLiteral("arrow_down") : QStringLiteral("arrow_right");
  arrow->setObjectName(name);
  arrow->setImage(greyArrow(name));
}

TableViewCell* HMHelpVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  const QVariantMap info = arrayQuestionDic_.value(p.row);
  if (info.value(kType) == kAnswer) return getAnwserCellFromIndexPath_withInfo(t, info);
  TableViewCell* cell = t.dequeueReusableCellWithIdentifier(kQuestionId);
  if (!cell) {
    cell = new TableViewCell(TableViewCellStyle::Default, kQuestionId);
    cell->selectionStyle = CellSelectionStyle::None;
    cell->setBackgroundColor(Qt::transparent);
    setBackgroundPattern(cell, Image::named(QStringLiteral("remote_back_ground")));
    Label* text = cell->textLabel();
    text->setFont(platform::ui::font(QStringLiteral("Helvetica"), 14));
    text->setTextColor(QColor(58, 58, 58));
    text->setNumberOfLines(0);
  }
  cell->textLabel()->setText(info.value(kQuestion).toString());
  setArrow(cell, !info.value(kClose).toBool());
  // addRowLine cuts 43.5 down to 43, the last point of a 44-point row.
  HMMineRows::addRowLine(cell, int(t.width()), 43.5);
  return cell;
}

TableViewCell* HMHelpVC::getAnwserCellFromIndexPath_withInfo(TableView& t,
                                                             const QVariantMap& info) {
  auto* cell = qobject_cast<HelpTableViewCell*>(t.dequeueReusableCellWithIdentifier(kAnswerId));
  if (!cell) {
    cell = new HelpTableViewCell(kAnswerId);
    cell->selectionStyle = CellSelectionStyle::None;
  }
  const QString text = info.value(kAnswer).toString();
  cell->setAnswer(text, isStringA_ContainsStringB(text, QStringLiteral("a.")));
  return cell;
}

qreal HMHelpVC::heightForRowAtIndexPath(TableView&, IndexPath p) {
  // Answers vary in length, so their height is left to the table; question rows are fixed.
  if (arrayQuestionDic_.value(p.row).value(kType) == kAnswer) return kAutomaticDimension;
  return 44;
}

void HMHelpVC::didSelectRowAtIndexPath(TableView& t, IndexPath p) {
  t.deselectRowAtIndexPath(p, true);
  if (p.row < 0 || p.row >= arrayQuestionDic_.size()) return;
  const bool isQuestion = arrayQuestionDic_[p.row].value(kType) == kQuestion;
  // The answer's row, whether it is there already or about to be: tapping the question at row 2
  // gives 3, and so does tapping its open answer at row 3. Either way the question sits at a - 1.
  const int a = isQuestion ? p.row + 1 : p.row;
  // The question's row may lie out of view: it has no cell then, and shows its arrow
  // from the model when it comes back.
  TableViewCell* questionCell = t.cellForRowAtIndexPath({p.section, a - 1});
  // Only a folded question has "close" true. Answer rows carry false, so an open question and its
  // answer both take the other branch.
  if (arrayQuestionDic_[p.row].value(kClose).toBool()) {
    if (questionCell) setArrow(questionCell, true);
    arrayQuestionDic_[a - 1] = questionModel(arrayQusetion_.value(a - 1), false);
    arrayQuestionDic_.insert(
        a, {{kAnswer, arrayAnwser_.value(a - 1)}, {kType, kAnswer}, {kClose, false}});
    // Blank fillers keep the text lists aligned with the models: once row 2 is opened, the
    // question that stood at 3 is at 4 in all three lists.
    arrayQusetion_.insert(a, QString());
    arrayAnwser_.insert(a, QString());
    t.beginUpdates();
    t.insertRowsAtIndexPaths({{p.section, a}}, RowAnimation::Middle);
    t.endUpdates();
  } else {
    if (questionCell) setArrow(questionCell, false);
    arrayQuestionDic_[a - 1] = questionModel(arrayQusetion_.value(a - 1), true);
    // Taking the same index out of all three lists undoes the insertion, and later rows move back
    // up by one.
    arrayQuestionDic_.removeAt(a);
    arrayQusetion_.removeAt(a);
    arrayAnwser_.removeAt(a);
    t.beginUpdates();
    t.deleteRowsAtIndexPaths({{p.section, a}}, RowAnimation::Middle);
    t.endUpdates();
  }
}
