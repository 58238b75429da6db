/*
 * Runs a chat-like page for spoken commands: the record button drives the recogniser, a recognised
 * text goes to HMVoiceAction, and question and answer are added as bubbles at the end of a table.
 * Each row's widget is built once and kept in arrayTable_; the table cells merely borrow it and
 * hand it back to the hidden rowStore_. Reports and answers arrive later than the calls that
 * caused them, so conversation_ numbers the session and answers of an ended one are dropped. When
 * the emitter is plugged in, the page can turn upside down, with its parts moved relative to the
 * resting frames taken in viewDidLoad.
 */
#include "HMVoiceVC.h"

#include <QPainter>
#include <cmath>

#include "ACLanguageUtil.h"
#include "HMIRSharedFunction.h"
#include "HMNotificationNames.h"
#include "HMPromptBar.h"
#include "HMSendIrData.h"
#include "HMUIFunction.h"
#include "HMUserData.h"
#include "MixerHostAudio.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/Analytics.h"
#include "platform/kits/SpeechKit.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
QString voiceText(const QString& key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}
QSize screenSize() { return platform::core::DeviceInfo::shared().profile().size(); }
const QString kVoiceCellId = QStringLiteral("tableViewIdentifier");
constexpr qint64 kTurnDelayMs = 500;
constexpr qint64 kTurnMs = 300;
constexpr int kTurnShift = 64;

// A bubble picture stretched by its middle: the corners (half the picture's width and
// height each) keep their size, the centre line grows.
class StretchedImage : public QWidget {
 public:
  StretchedImage(const Image& image, QWidget* parent) : QWidget(parent), image_(image) {}

 protected:
  // Draws the picture as a grid of three by three patches. The middle column and row are one point
  // of the picture and take up all the extra size.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QSizeF src = image_.size();
    if (src.isEmpty()) return;
    const qreal scale = 2.0;
    const QPixmap pm = image_.pixmap(src, scale);
    const qreal cw = std::floor(src.width() / 2), ch = std::floor(src.height() / 2);
    const qreal W = width(), H = height();
    // A picture 20 wide drawn 60 wide gives target edges 0, 10, 51, 60 and source edges 0, 10, 11,
    // 20, so one point is stretched over 41. Drawn 12 wide, both inner edges meet at 6: the middle
    // column has no width and is skipped below, and the two sides are squeezed instead of
    // overlapping.
    const qreal xs[] = {0, std::min(cw, W / 2), std::max(W - (src.width() - cw - 1), W / 2), W};
    const qreal ys[] = {0, std::min(ch, H / 2), std::max(H - (src.height() - ch - 1), H / 2), H};
    const qreal sx[] = {0, cw, cw + 1, src.width()};
    const qreal sy[] = {0, ch, ch + 1, src.height()};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        const QRectF target(xs[c], ys[r], xs[c + 1] - xs[c], ys[r + 1] - ys[r]);
        // The pixmap is rendered at twice the picture's size, so source edges in points are
        // multiplied by the scale, while target edges stay in widget coordinates.
        const QRectF source(sx[c] * scale, sy[r] * scale, (sx[c + 1] - sx[c]) * scale, (sy[r + 1] - sy[r]) * scale);
        if (target.width() > 0 && target.height() > 0) p.drawPixmap(target, pm, source);
      }
    }
  }

 private:
  Image image_;
};
}  // namespace

// ---- customTableViewCell

customTableViewCell::customTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent) {
  setBackgroundColor(Qt::transparent);
  selectionStyle = CellSelectionStyle::None;
  dataLabel_ = new Label(contentView());
  dataLabel_->setGeometry(0, 0, screenSize().width(), 44);
  dataLabel_->setTextAlignment(Qt::AlignCenter);
  dataLabel_->setTextColor(Qt::black);
  setTag(dataLabel_, 201);
}

customTableViewCell::~customTableViewCell() {
  if (dataLabel_) dataLabel_->deleteLater();
}

// ---- HMVoiceVC

HMVoiceVC::HMVoiceVC(QObject* parent) : HMMoreSecondBase(parent) {
  setObjectName(QStringLiteral("HMVoiceVC"));
  // The page can outlive a user's session, so its conversation is wiped when the session ends and
  // not just when the page is destroyed.
  connect(&HMUserData::sharedInstance(), &HMUserData::sessionEnded, this,
          &HMVoiceVC::forgetConversation);
}

HMVoiceVC::~HMVoiceVC() = default;

HMVoiceRecognizer* HMVoiceVC::voiceRecoginzer() {
  // Made on first use, and again after forgetConversation has dropped the old one, so callers go
  // through this getter and do not keep the pointer.
  if (!voiceRecoginzer_) {
    voiceRecoginzer_ = new HMVoiceRecognizer(this);
    voiceRecoginzer_->setDelegate(this);
  }
  return voiceRecoginzer_;
}

HMVoiceAction* HMVoiceVC::voiceAction() {
  if (!voiceAction_) {
    voiceAction_ = new HMVoiceAction(this);
    voiceAction_->setDelegate(this);
  }
  return voiceAction_;
}

void HMVoiceVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  setNavTitle(voiceText(QStringLiteral("TAB_VOICE")));
  QWidget* v = view();
  setBackgroundPattern(v, Image::named(QStringLiteral("remote_back_ground")));
  const QSize s = screenSize();
  const qreal W = s.width(), H = s.height();

  // A hidden parent that owns the row widgets while no cell shows them; without it a row scrolled
  // out of sight would have no owner.
  rowStore_ = new QWidget(v);
  rowStore_->hide();

  chatTableView_ = new TableView(TableViewStyle::Plain, v);
  chatTableView_->setObjectName(QStringLiteral("voiceChatTable"));
  // The conversation starts below the band under the bar where the main screen shows the
  // emitter banner after a send without an emitter, so the banner covers no bubble.
  const qreal top = 64 + HMPromptBar::kHeight;
  // The table's lower edge lies 109.5 points above the screen's bottom before the resize helper
  // adapts it: on a screen 568 high that is 458.5, whatever the value of top.
  chatTableView_->setGeometry(
      HMUIFunction::changeRectForAutoResizeForTable(QRectF(0, top, W, H - 80.5 - 29 - top)).toRect());
  chatTableView_->setSeparatorStyle(SeparatorStyle::None);
  setBackgroundColor(chatTableView_, Qt::transparent);
  // Cells under this id are made by this factory alone, which is what lets cellForRowAtIndexPath
  // cast a dequeued cell to customTableViewCell without a check.
  chatTableView_->registerCellClass(kVoiceCellId,
                                    [](const QString& id) { return new customTableViewCell(id); });
  chatTableView_->setDataSource(this);
  chatTableView_->setDelegate(this);

  recordButton_ = new HMRecordButton(v);
  recordButton_->setObjectName(QStringLiteral("voiceRecordButton"));
  recordButton_->setGeometry(
      HMUIFunction::changeRectForAutoResizeForBottom(QRectF((W - 65) / 2, H - 80.5 + 29, 65, 80.5)).toRect());
  recordButton_->setDelegate(this);

  labelTip_ = new Label(v);
  labelTip_->setObjectName(QStringLiteral("voiceTip"));
  QRectF tip = HMUIFunction::changeRectForAutoResizeForBottom(QRectF((W - 100) / 2, H - 76 + 29, 100, 10));
  if (HMIRSharedFunction::getCurrentLanguage() != QLatin1String("zh-Hans")) tip.translate(0, -15);
  labelTip_->setGeometry(tip.toRect());
  labelTip_->setText(voiceText(QStringLiteral("VOICE_HOLD_TALK")));
  labelTip_->setTextAlignment(Qt::AlignCenter);
  labelTip_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 12));
  labelTip_->setTextColor(rgb(137, 137, 137));

  // The frames for the upright page. They must be taken after the layout above and before
  // updateVoiceOrentation, because turn works out its targets from them.
  tableRest_ = chatTableView_->geometry();
  buttonRest_ = recordButton_->geometry();
  tipRest_ = labelTip_->geometry();
  // The emitter may already be in the jack when the page opens, and no plug-in report would follow
  // for it.
  updateVoiceOrentation();
  const QString prompt = voiceText(QStringLiteral("VOICE_PROMPT"));
  appendRow(prompt, QStringLiteral("him"), bubbleView_from(prompt, 0));
  reloadAndScroll();
}

void HMVoiceVC::viewWillAppear(bool animated) {
  HMMoreSecondBase::viewWillAppear(animated);
  QPointer<HMVoiceVC> self(this);
  // The page hears emitter reports from here until viewWillDisappear resets the observation. The
  // guarded pointer covers a report that arrives after the page is gone.
  headsetObservation_ = platform::core::NotificationCenter::defaultCenter().observe(
      NOTIFICATION_HEADSET_IN, [self](const platform::core::Notification& n) {
        if (self) self->notificationForHeadsetIn(n.object.toBool());
      });
}

void HMVoiceVC::viewWillDisappear(bool animated) {
  HMMoreSecondBase::viewWillDisappear(animated);
  headsetObservation_.reset();
}

void HMVoiceVC::onBackBtnClicked() {
  if (NavigationController* nav = navigationController()) nav->popToRootViewControllerAnimated(true);
  platform::core::NotificationCenter::defaultCenter().post(NOTIFICATION_LEFT_VOICE_BACK_OR_COMPLETE);
}

// ---- record button

void HMVoiceVC::startRecognizer() {
  labelTip_->setText(voiceText(QStringLiteral("VOICE_RELEASE_SEND")));
  HMSendIrData::sharedInstance().doVibirate();
  voiceRecoginzer()->startRecognizing();
}

void HMVoiceVC::continueTracking() {
  labelTip_->setText(voiceText(QStringLiteral("VOICE_HOLD_TALK")));
  showToastActivity(false);
}

void HMVoiceVC::stopRecognizer() {
  labelTip_->setText(voiceText(QStringLiteral("VOICE_HOLD_TALK")));
  // Nothing is listening if the start failed or the kit has already ended by itself. Showing the
  // indicator then could leave it standing, as no further report need come to remove it.
  if (!voiceRecoginzer()->isListening()) return;
  voiceRecoginzer()->stopRecognizing();
  // The indicator bridges the time between the release and the recogniser's report. After a
  // no-network error it stays away until a text has been recognised again.
  if (isNetworking_) showToastActivity(true);
}

// ---- reports and answers

void HMVoiceVC::resultOfVoiceRecognizer_content(qint64 type, const QString& content) {
  // Each outcome takes the indicator away: directly, through showErrorMessage, or, for a command,
  // through showMessage once the answer is there.
  switch (type) {
    case HMVoiceRecognizer::kEnded:
      showToastActivity(false);
      return;
    case HMVoiceRecognizer::kErrorText:
      showErrorMessage(content);
      // The report carries a text and no error code, so a missing network is told by comparing
      // with the localized message.
      if (content == voiceText(QStringLiteral("TOAST_VOICE_NO_NETWORK"))) isNetworking_ = false;
      return;
    default:
      break;
  }
  if (content.isEmpty()) {
    showErrorMessage(voiceText(QStringLiteral("TOAST_VOICE_NOT_TALK")));
    return;
  }
  isNetworking_ = true;
  if (!content.contains(kSureMark)) {
    showToastActivity(false);
    return;
  }
  // Keeps what stands before the first bracket: "打开空调(置信度:90)" becomes "打开空调". The confidence must
  // not reach the parser or the question bubble.
  realRecoginzerResult_ = content.left(content.indexOf(u'('));
  voiceAction()->voiceAction(realRecoginzerResult_);
  platform::kits::Analytics::shared().event(QStringLiteral("id_voice_speekcontent"),
                                            {{QStringLiteral("voice_content"), realRecoginzerResult_}});
}

void HMVoiceVC::showAnswer(const QString& text) {
  QPointer<HMVoiceVC> self(this);
  // The conversation's number is copied now and compared when the queued block runs. If the
  // session ended in between, the numbers differ and the answer is dropped instead of appearing in
  // the next user's chat.
  platform::core::mainQueue()->async([self, text, conversation = conversation_] {
    if (self && self->conversation_ == conversation) {
      self->showMessage(self->realRecoginzerResult_, text);
    }
  });
}

void HMVoiceVC::showAnswer_forQuestion(const QString& text, const QString& question) {
  // A second command may be recognised before the first is answered: the answer goes
  // under its own command, not under whatever was recognised last.
  QPointer<HMVoiceVC> self(this);
  platform::core::mainQueue()->async([self, text, question, conversation = conversation_] {
    if (self && self->conversation_ == conversation) self->showMessage(question, text);
  });
}

void HMVoiceVC::forgetConversation() {
  // Comes first, so that answers already queued under the old number no longer match.
  ++conversation_;
  if (voiceRecoginzer_) {
    // Words still being recorded are the last user's: the listening is cancelled.
    auto& kit = platform::kits::SpeechKit::shared().sharedRecognizer();
    if (kit.isListening()) kit.cancel();
    // The delegate is removed before deleteLater, because the object lives on until the event loop
    // deletes it and a queued report could still reach this page. The cast picks the raw-pointer
    // overload of setDelegate; a bare nullptr would fit both.
    voiceRecoginzer_->setDelegate(static_cast<HMVoiceRecognizerDelegate*>(nullptr));
    voiceRecoginzer_->deleteLater();
    voiceRecoginzer_ = nullptr;
  }
  if (voiceAction_) {
    voiceAction_->setDelegate(static_cast<HMVoiceActionDelegation*>(nullptr));
    voiceAction_->deleteLater();
    voiceAction_ = nullptr;
  }
  realRecoginzerResult_.clear();
  // Before the view is loaded there are no rows or widgets to clear, and viewDidLoad will write
  // the opening prompt itself.
  if (!isViewLoaded()) return;
  showToastActivity(false);
  if (labelTip_) labelTip_->setText(voiceText(QStringLiteral("VOICE_HOLD_TALK")));
  // A row's widget may sit in a table cell or in rowStore_ at this moment. Deleting it through
  // arrayTable_ reaches it in either place.
  for (const Row& row : std::as_const(arrayTable_)) {
    if (row.view) row.view->deleteLater();
  }
  arrayTable_.clear();
  const QString prompt = voiceText(QStringLiteral("VOICE_PROMPT"));
  appendRow(prompt, QStringLiteral("him"), bubbleView_from(prompt, 0));
  reloadAndScroll();
}

void HMVoiceVC::showMessage(const QString& question, const QString& answer) {
  showToastActivity(false);
  if (arrayTable_.size() > kMaxRows) {
    for (int index : {3, 4, 5}) {
      if (index < arrayTable_.size()) {
        if (arrayTable_[index].view) arrayTable_[index].view->deleteLater();
        arrayTable_.removeAt(index);
      }
    }
  }
  // Question and answer are appended together, so an answer stands directly under its own command
  // even when commands overlap.
  appendRow(question, QStringLiteral("self"), bubbleView_from(question, 1));
  appendRow(answer, QStringLiteral("him"), bubbleView_from(answer, 0));
  reloadAndScroll();
}

// Adds one centred grey line instead of a pair of bubbles, since a failed recognition has no
// command to show. Its text goes through the same row list, so it scrolls and is cleared like the
// bubbles.
void HMVoiceVC::showErrorMessage(const QString& text) {
  showToastActivity(false);
  auto* row = new QWidget(rowStore_);
  row->resize(chatTableView_->width(), 44);
  setBackgroundColor(row, Qt::transparent);
  auto* label = new Label(row);
  label->setObjectName(QStringLiteral("voiceErrorLine"));
  label->setGeometry((row->width() - 200) / 2, 10, 200, 24);
  label->setTextAlignment(Qt::AlignCenter);
  label->setFont(platform::ui::font(QStringLiteral("Helvetica"), 12));
  label->setTextColor(rgb(227, 227, 227));
  label->setText(text);
  appendRow(text, QStringLiteral("self"), row);
  reloadAndScroll();
}

void HMVoiceVC::appendRow(const QString& text, const QString& side, QWidget* rowView) {
  // Hands the widget to the page: both bubbleView_from and assembleMessageAtIndex_from return
  // widgets without a parent, which nothing would delete otherwise.
  rowView->setParent(rowStore_);
  arrayTable_.append(Row{text, side, rowView});
}

void HMVoiceVC::reloadAndScroll() {
  if (!chatTableView_) return;
  chatTableView_->reloadData();
  // An empty list has no last row, and its index would come out as -1.
  if (!arrayTable_.isEmpty()) {
    chatTableView_->scrollToRowAtIndexPath(IndexPath::forRow(int(arrayTable_.size()) - 1, 0), ScrollPosition::Bottom, true);
  }
}

void HMVoiceVC::showToastActivity(bool show) {
  QWidget* v = view();
  if (show) {
    // A second indicator under the same tag would be left behind, because hiding looks up and
    // removes a single one.
    if (isToastActivityExist()) return;
    ProgressHud* hud = ProgressHud::showHUDAddedTo(v, false);
    hud->setObjectName(QStringLiteral("voiceRecognizing"));
    hud->setMode(ProgressHud::Mode::Indeterminate);
    hud->setLabelText(voiceText(QStringLiteral("TOAST_VOICE_RECOGNIZING")));
    setTag(hud, kOverlayTag);
  } else if (QWidget* old = viewWithTag(v, kOverlayTag)) {
    old->hide();
    old->deleteLater();
    // deleteLater leaves the old indicator in the view for a while. With its tag kept, a show
    // right after this hide would find it and add no new one.
    setTag(old, 0);
  }
}

bool HMVoiceVC::isToastActivityExist() const {
  // Without a loaded view the answer is false and view() is not called.
  return isViewLoaded() && viewWithTag(const_cast<HMVoiceVC*>(this)->view(), kOverlayTag) != nullptr;
}

// ---- table

int HMVoiceVC::numberOfRowsInSection(TableView&, int) { return int(arrayTable_.size()); }

TableViewCell* HMVoiceVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  auto* cell =
      static_cast<customTableViewCell*>(t.dequeueReusableCellWithIdentifier(kVoiceCellId, p));
  // A reused cell still holds the widget of the row it showed before. It goes back to rowStore_
  // hidden; left here, it would show through the new row and be deleted along with the cell.
  for (QWidget* child : cell->contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (tag(child) == kRowViewTag) {
      child->hide();
      child->setParent(rowStore_);
    }
  }
  if (cell->dataLabel()) cell->dataLabel()->setText(QString());
  if (p.row >= 0 && p.row < arrayTable_.size()) {
    if (QWidget* rv = arrayTable_[p.row].view) {
      setTag(rv, kRowViewTag);
      // Reparenting also takes the widget out of another cell that may still hold it. Qt hides a
      // widget when its parent changes, hence the show() below.
      rv->setParent(cell->contentView());
      rv->move(rv->pos());
      rv->show();
    }
  }
  return cell;
}

qreal HMVoiceVC::heightForRowAtIndexPath(TableView&, IndexPath p) {
  if (p.row < 0 || p.row >= arrayTable_.size() || !arrayTable_[p.row].view) return 44;
  return arrayTable_[p.row].view->height() + 10;
}

// ---- bubbles

QStringList HMVoiceVC::getImageRange(const QString& text) {
  QStringList pieces;
  QString rest = text;
  while (!rest.isEmpty()) {
    const qsizetype start = rest.indexOf(QStringLiteral("[/"));
    // The closing bracket is searched from the mark's start, so an earlier "]" is plain text. A
    // "[/" that is never closed leaves the whole rest as one text piece.
    const qsizetype end = start < 0 ? -1 : rest.indexOf(u']', start);
    if (start < 0 || end < 0) {
      pieces << rest;
      break;
    }
    if (start > 0) pieces << rest.left(start);
    pieces << rest.mid(start, end - start + 1);
    rest = rest.mid(end + 1);
  }
  return pieces;
}

// Lays the message out by hand: a pen at x, y advances by each glyph's width and place() drops it
// to a new line. The parentless result carries its measures as properties, which bubbleView_from
// reads to size the bubble.
QWidget* HMVoiceVC::assembleMessageAtIndex_from(const QString& text, int side) {
  auto* content = new QWidget;
  setBackgroundColor(content, Qt::transparent);
  const QColor colour = side == 1 ? QColor(Qt::white) : rgb(58, 58, 58);
  const QFont f = platform::ui::font(QStringLiteral("Helvetica"), 16);
  const QFontMetricsF metrics(f);
  qreal x = 0, y = 0, width = 0, right = 0;
  auto place = [&](QWidget* item, qreal w, qreal h) {
    // The wrap is checked before an item is placed, so the last item of a line may stick out past
    // kLineWidth. right records how far it got, and the widget's size takes that into account.
    if (x >= kLineWidth) {
      x = 0;
      y += kLineHeight;
      width = kLineWidth;
    }
    // Whole points on screen; the pen keeps the exact advance so glyphs sit as in a line.
    item->setGeometry(int(std::round(x)), int(y), int(std::ceil(w)) + 1, int(std::ceil(h)));
    x += w;
    right = std::max(right, x);
    // width follows the pen along the first line, so a short message gets a narrow bubble; a wrap
    // sets it to the full line.
    if (width < kLineWidth) width = x;
  };
  for (const QString& piece : getImageRange(text)) {
    if (piece.startsWith(QStringLiteral("[/")) && piece.endsWith(u']')) {
      // The name lies between the two-character opening and the closing bracket: "[/fan]" has 6
      // characters, so 3 are taken from index 2, giving "fan".
      auto* image = new ImageView(Image::named(piece.mid(2, piece.size() - 3)), content);
      place(image, kLineHeight, kLineHeight);
      continue;
    }
    // One label per character (a surrogate pair stays whole). A Latin word that would
    // cross the line's end starts the next line whole (one longer than a line still
    // breaks where it reaches the end); CJK text breaks after any character.
    auto inWord = [](QChar c) { return !c.isSpace() && c.unicode() < 0x2E80; };
    for (qsizetype i = 0; i < piece.size(); ++i) {
      // True at a word's first character only, so the whole word is measured once and its later
      // letters do not move it again.
      if (inWord(piece[i]) && (i == 0 || !inWord(piece[i - 1]))) {
        qsizetype end = i;
        while (end < piece.size() && inWord(piece[end])) ++end;
        const qreal word = metrics.horizontalAdvance(piece.mid(i, end - i));
        // If kLineWidth were 200, a word of 60 would go down from x = 150, as 210 is too far, but
        // stay at x = 140. At x = 0 a break would leave an empty line, and at or past the line's
        // end place() does the wrapping.
        if (x > 0 && x < kLineWidth && x + word > kLineWidth && word <= kLineWidth) {
          x = 0;
          y += kLineHeight;
          width = kLineWidth;
        }
      }
      const qsizetype len = piece[i].isHighSurrogate() && i + 1 < piece.size() ? 2 : 1;
      const QString glyph = piece.mid(i, len);
      // Skips the second half of a surrogate pair; the loop's own step covers the first.
      i += len - 1;
      // A line feed gets no label and starts no new line: the text runs on behind it.
      if (glyph == QLatin1String("\n")) continue;
      auto* label = new Label(content);
      label->setFont(f);
      label->setTextColor(colour);
      label->setText(glyph);
      place(label, metrics.horizontalAdvance(glyph), metrics.height());
    }
  }
  // The bubble is measured by the text's width and the offset of its last line (the
  // bubble's own 40 points hold that line); the view itself is as large as what it draws.
  content->setProperty("measuredWidth", std::ceil(width));
  content->setProperty("measuredHeight", y);
  content->resize(int(std::ceil(std::max(right, width))) + 1, int(y + kLineHeight) + 4);
  return content;
}

// Builds a finished row: side 1 is the user's, at the right with the avatar behind the bubble;
// otherwise the bubble is at the left, after the avatar. The returned widget has no parent until
// appendRow takes it over.
QWidget* HMVoiceVC::bubbleView_from(const QString& text, int side) {
  const qreal W = screenSize().width();
  QWidget* content = assembleMessageAtIndex_from(text, side);
  const qreal w = content->property("measuredWidth").toReal(), h = content->property("measuredHeight").toReal();
  auto* container = new QWidget;
  setBackgroundColor(container, Qt::transparent);
  auto* bubble = new StretchedImage(
      Image::named(side == 1 ? QStringLiteral("voice_main_input_text_self") : QStringLiteral("voice_main_input_text_him")),
      container);
  auto* avatar = new ImageView(container);
  if (side == 1) {
    bubble->setGeometry(QRectF(0, 12, w + 38, h + 40).toRect());
    const qreal bw = bubble->width(), bh = bubble->height();
    container->setGeometry(QRectF(W - 55 - bw, 0, bw + 50, bh + 20).toRect());
    avatar->setImage(Image::named(QStringLiteral("voice_main_person")));
    avatar->setGeometry(QRectF(bw, container->height() - 43, 43, 43).toRect());
    content->setParent(container);
    content->move(14, 20);
    container->setObjectName(QStringLiteral("voiceBubbleSelf"));
  } else {
    bubble->setGeometry(QRectF(55, 12, w + 42, h + 40).toRect());
    const qreal bw = bubble->width(), bh = bubble->height();
    // Wide enough for the bubble, which starts 55 points in (the views are clipped here).
    container->setGeometry(QRectF(0, 0, 55 + bw + 5, bh + 20).toRect());
    avatar->setImage(Image::named(QStringLiteral("voice_main_mobile")));
    avatar->setGeometry(QRectF(5, container->height() - 43, 43, 43).toRect());
    content->setParent(container);
    content->move(70, 20);
    container->setObjectName(QStringLiteral("voiceBubbleHim"));
  }
  // Keeps the message in one piece, since the labels inside hold single characters.
  content->setProperty("text", text);
  bubble->lower();
  content->raise();
  return container;
}

// ---- turning for the emitter

void HMVoiceVC::updateVoiceOrentation() {
  if (MixerHostAudio::sharedInstance().hasHeadset() && HMUIFunction::isHeadsetBelow()) reverseRemoteOrientation();
}

void HMVoiceVC::notificationForHeadsetIn(bool in) { in ? reverseRemoteOrientation() : forwardRemoteOrentation(); }

void HMVoiceVC::reverseRemoteOrientation() { turn(true); }

void HMVoiceVC::forwardRemoteOrentation() { turn(false); }

// Turns the page upside down or back. Under the half turn a move up within the view is seen as a
// move down on the screen, so the three parts shift by -64 when reversed and return to their
// resting frames otherwise.
void HMVoiceVC::turn(bool reverse) {
  // A repeated report would move the views twice: the screen keeps its turn.
  if (reverse == reversed_) return;
  reversed_ = reverse;
  // To the turn's own frames: a report that comes while the previous turn runs (the
  // emitter's plug bounces) stops that turn half-way, and moving from there would leave
  // the views off by what it had not moved yet.
  const int dy = reverse ? -kTurnShift : 0;
  // The parts and the page share these options, so the shift and the rotation start after the same
  // 500 ms and end together.
  const AnimationOptions options{kTurnMs, kTurnDelayMs, Curve::EaseInOut};
  const std::pair<QWidget*, QRect> moves[] = {{chatTableView_.data(), tableRest_},
                                              {recordButton_.data(), buttonRest_},
                                              {labelTip_.data(), tipRest_}};
  for (const auto& [w, rest] : moves) {
    if (!w) continue;
    ViewTarget to;
    to.frame = rest.translated(0, dy);
    Animator::animate(w, to, options);
  }
  ViewTarget turnTo;
  turnTo.rotation = reverse ? M_PI : 0;
  QPointer<HMVoiceVC> self(this);
  Animator::animate(view(), turnTo, options, [self, reverse](bool finished) {
    // A turn replaced by a newer one leaves the title and the swipe to that one.
    if (!self || !finished) return;
    // The title is turned separately, once the page's own turn has run to its end, and the swipe
    // direction changes with it.
    if (QWidget* t = self->navigationItem()->titleView()) setRotation(t, reverse ? M_PI : 0);
    self->setReverseSwipe(reverse);
  });
}
