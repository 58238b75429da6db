/*
 * Shows the user's invitation code, the progress towards the target and the invited friends, and
 * keeps all three in step with the server's answers. Each appearance asks for page 0 and the
 * table's footer asks for further pages; both go through send, which ties a request to its page
 * number and its ticket from loads_. The answer comes back through Receiver to answerForPage,
 * which drops outdated tickets, and then through resultOfRequest_parameters to handleInvitedData,
 * where counts, rows, text and prize address are stored and the views redrawn. The views are built
 * once in viewDidLoad, and layoutCodePanel stacks them again whenever the server's text changes.
 */
#include "HMRecommandVC.h"

#include <QFontMetrics>
#include <cmath>

#include "CreditWebViewController.h"
#include "HMAnswerFields.h"
#include "HMIntegralHandler.h"
#include "HMIntegralMallUrl.h"
#include "HMPointsUI.h"
#include "HMRecommendCell.h"
#include "HMRefreshTexts.h"
#include "HMRequestWithReceiver.h"
#include "HMUserData.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
constexpr int kBarHeight = 40;
constexpr qint64 kToastMs = 1500;
constexpr qint64 kShareHoldMs = 2000;

QColor grey(int v) { return rgb(v, v, v); }
QColor codeRed() { return rgb(198, 38, 34); }

// Vertical centring is added here, so callers pass the horizontal part only.
Label* makeLabel(QWidget* parent, const char* name, qreal points, const QColor& colour,
                 Qt::Alignment align) {
  auto* l = new Label(parent);
  l->setObjectName(QLatin1String(name));
  l->setFont(font(QStringLiteral("Helvetica"), points));
  l->setTextColor(colour);
  l->setTextAlignment(align | Qt::AlignVCenter);
  return l;
}

Button* makeImageButton(QWidget* parent, const char* name, const QString& title, qreal points,
                        const QString& image) {
  auto* b = new Button(parent);
  b->setObjectName(QLatin1String(name));
  b->setTitle(title);
  b->setTitleColor(Qt::white);
  b->setTitleFont(font(QStringLiteral("Helvetica"), points));
  // One picture serves both the normal and the pressed state.
  b->setBackgroundImage(Image::named(image));
  b->setBackgroundImage(Image::named(image), StateHighlighted);
  return b;
}
}  // namespace

// Hears one request's answer and hands it to the page with the page number it asked for
// and the ticket it went under; nothing once the page has gone.
class HMRecommandVC::Receiver : public HMHttpUserInvitedCodeDelegate {
 public:
  Receiver(HMRecommandVC* page, qint64 requested, platform::core::PagedLoads::Ticket ticket)
      : page_(page), requested_(requested), ticket_(ticket) {}
  void resultOfRequest_parameters(int flag, const std::optional<QJsonObject>& dic) override {
    if (page_) page_->answerForPage(requested_, ticket_, flag, dic);
  }

 private:
  // Turns null by itself when the page is destroyed, so a late answer finds nobody to call instead
  // of a dangling pointer.
  QPointer<HMRecommandVC> page_;
  qint64 requested_;
  platform::core::PagedLoads::Ticket ticket_;
};

HMRecommandVC::HMRecommandVC(QObject* parent)
    : HMMoreSecondBase(parent), httpInvited_(std::make_shared<HMHttpUserInvitedCode>()) {
  setObjectName(QStringLiteral("HMRecommandVC"));
  // The cast picks the delegate base out of the several bases of this class. This first request
  // object is replaced by the first send, whose answers come through a Receiver instead.
  httpInvited_->setDelegate(static_cast<HMHttpUserInvitedCodeDelegate*>(this));
}

HMRecommandVC::~HMRecommandVC() = default;

void HMRecommandVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  initViews();
}

void HMRecommandVC::viewWillAppear(bool animated) {
  HMMoreSecondBase::viewWillAppear(animated);
  requestInvitedFriendsWithPage(0);
}

// A page 0 gets its ticket at once and is sent straight away. A further page hands over a
// callback, which loads_ may run later, so the callback checks that the page still exists.
void HMRecommandVC::requestInvitedFriendsWithPage(qint64 page) {
  if (page == 0) {
    send(0, loads_.beginRefresh());
    return;
  }
  QPointer<HMRecommandVC> self(this);
  // The page number is fixed at the time of the call here, unlike in loadMore, which works it out
  // when the request goes.
  loads_.requestMore([self, page](const platform::core::PagedLoads::Ticket& ticket) {
    if (self) self->send(page, ticket);
  });
}

void HMRecommandVC::loadMore() {
  QPointer<HMRecommandVC> self(this);
  // The page is read when the request goes: after a page 0 that was out, the one after it.
  loads_.requestMore([self](const platform::core::PagedLoads::Ticket& ticket) {
    // With current_page_ at 3 and a page 0 still out, reading it early would ask for page 4; once
    // that answer has set it to 0, page 1 is asked for.
    if (self) self->send(self->current_page_ + 1, ticket);
  });
}

// Every request gets its own object and its own Receiver, so two answers that cross can still be
// told apart by page and ticket.
void HMRecommandVC::send(qint64 page, const platform::core::PagedLoads::Ticket& ticket) {
  auto call = std::make_shared<HMRequestWithReceiver<HMHttpUserInvitedCode, Receiver>>(
      std::make_shared<Receiver>(this, page, ticket));
  // Stored before the request goes, so httpInvited() already gives the newest request if the
  // answer comes during the call.
  httpInvited_ = call;
  call->requestInvitedFriendsWithPage(page);
}

// The footer exists only once the list has grown long enough, hence the null check. While loads_
// still counts a further page as loading, the footer keeps its loading state.
void HMRecommandVC::endFooterUnlessLoading() {
  if (footer_) footer_->endRefreshingUnlessLoading(loads_.loadingMore());
}

// Builds the views from top to bottom. Only positions that don't depend on the server's text are
// set here; the rest is left to layoutCodePanel.
void HMRecommandVC::initViews() {
  QWidget* root = view();
  const int w = root->width();
  setBackgroundPattern(root, Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(HMPointsUI::L(QStringLiteral("MORE_RECOMMEND")));

  codePanel_ = new QWidget(root);
  codePanel_->setObjectName(QStringLiteral("codePanel"));
  setBackgroundPattern(codePanel_, Image::named(QStringLiteral("remote_back_ground")));
  codeTitle_ = makeLabel(codePanel_, "codeTitle", 18, grey(88), Qt::AlignHCenter);
  codeTitle_->setText(HMPointsUI::L(QStringLiteral("INVITE_MY_INVITECODE")));
  codeTitle_->setGeometry(0, 107, w, 20);
  codeLabel_ = new HMCopyLabel(QRect(0, 137, w, 30), codePanel_);
  codeLabel_->setObjectName(QStringLiteral("codeLabel"));
  codeLabel_->setFont(font(QStringLiteral("Helvetica"), 32));
  codeLabel_->setTextColor(codeRed());
  codeLabel_->setTextAlignment(Qt::AlignCenter);
  const QString code = HMUserData::sharedInstance().sh_InviteCode();
  // Only a null code brings the kNoCode text; a code that is empty but not null is shown as it is.
  codeLabel_->setText(code.isNull() ? QString::fromUtf8(kNoCode) : code);
  contentLabel_ = makeLabel(codePanel_, "contentLabel", 16, grey(88), Qt::AlignHCenter);
  contentLabel_->setNumberOfLines(2);
  shareBtn_ = makeImageButton(codePanel_, "shareBtn", HMPointsUI::L(QStringLiteral("INVITE_SHARE")),
                              17, QStringLiteral("recommend_long_btn"));
  connect(shareBtn_.data(), &Control::touchUpInside, this, &HMRecommandVC::onSharedBtnClicked);
  // A press held for two seconds opens nothing.
  auto* hold = new LongPressGestureRecognizer([](GestureRecognizer&) {});
  hold->minimumPressDurationMs = kShareHoldMs;
  hold->addToView(shareBtn_.data());

  progressBar_ = new QWidget(root);
  progressBar_->setObjectName(QStringLiteral("progressBar"));
  Label* invited = makeLabel(progressBar_, "invitedTitle", 15, grey(116), Qt::AlignLeft);
  invited->setText(HMPointsUI::L(QStringLiteral("INVITE_YOU_INVITE_FRIEND")));
  invited->setGeometry(20, 0, 100, kBarHeight);
  numberLabel_ = makeLabel(progressBar_, "numberLabel", 15, codeRed(), Qt::AlignLeft);
  numberLabel_->setGeometry(120, 0, 50, kBarHeight);
  giftBtn_ =
      makeImageButton(progressBar_, "giftBtn", HMPointsUI::L(QStringLiteral("INVITE_GET_GIFT")), 14,
                      QStringLiteral("recommend_short_btn"));
  giftBtn_->setGeometry(w - 20 - 75, (kBarHeight - 25) / 2, 75, 25);
  connect(giftBtn_.data(), &Control::touchUpInside, this, &HMRecommandVC::onGiftBtnClicked);
  auto* line = new ImageView(Image::named(QStringLiteral("recommend_line")), progressBar_);
  line->setObjectName(QStringLiteral("progressLine"));
  // Starts where the number label ends (120 + 50 = 170) and runs to the prize button. With w = 320
  // the button's x is 320 - 20 - 75 = 225, so the line is 55 wide; on a very narrow page it
  // shrinks to 0.
  line->setGeometry(170, kBarHeight / 2, std::max(0, giftBtn_->x() - 170), 1);
  updateGiftStatus();

  auto* table = new TableView(TableViewStyle::Plain, root);
  table->setObjectName(QStringLiteral("friendsTable"));
  setBackgroundPattern(table, Image::named(QStringLiteral("remote_back_ground")));
  table->setSeparatorStyle(SeparatorStyle::None);
  auto* header = new QWidget;
  // An empty header, 10 high, leaves a gap above the first row.
  header->resize(w, 10);
  table->setTableHeaderView(header);
  table->rowHeight = HMRecommendCell::kHeight;
  table->scrollsToTop = true;
  table->registerCellClass(QLatin1String(HMRecommendCell::kReuseIdentifier),
                           [](const QString& identifier) {
                             return new HMRecommendCell(TableViewCellStyle::Default, identifier);
                           });
  table->setDataSource(this);
  table->setDelegate(this);
  tableView_ = table;
  // A child of the table, so its position is counted from the table's top left and not from the
  // page's.
  labelTipNoInvite_ = makeLabel(table, "labelTipNoInvite", 16, grey(88), Qt::AlignHCenter);
  labelTipNoInvite_->setText(HMPointsUI::L(QStringLiteral("INVITE_HAS_NO_INVITE_FRIEND")));
  // Must come after the table and the tip are made: layoutCodePanel checks codePanel_ alone and
  // then uses the other views without a test.
  layoutCodePanel();
  updateInviteFriendStatus();
}

// Stacks code panel, progress bar and table by the height of the server's text. Without text the
// content starts at 187, the share button at 207, the panel is 272 high and the table starts at
// 312.
void HMRecommandVC::layoutCodePanel() {
  if (!codePanel_) return;
  QWidget* root = view();
  const int w = root->width();
  // QRect::bottom() is top + height - 1, so the 1 is added back: a label at 137 that is 30 high
  // has its bottom at 166, and the content starts at 166 + 1 + 20 = 187.
  const int contentTop = codeLabel_->geometry().bottom() + 1 + 20;
  const int contentWidth = std::max(0, w - 40);
  int contentHeight = 0;
  // An empty text takes no height, so the share button moves up.
  if (!contentLabel_->text().isEmpty()) {
    const QFontMetrics metrics(contentLabel_->font());
    const QSizeF fits =
        contentLabel_->sizeThatFits(QSizeF(contentWidth, 2 * metrics.lineSpacing()));
    // Rounded up so that no part of a line is cut, then held to two lines. At a line spacing of 19
    // a height of 18.4 becomes 19, and 45 becomes 38.
    contentHeight = std::min(int(std::ceil(fits.height())), 2 * metrics.lineSpacing());
  }
  contentLabel_->setGeometry(20, contentTop, contentWidth, contentHeight);
  const int shareTop = contentTop + contentHeight + 20;
  shareBtn_->setGeometry(20, shareTop, std::max(0, w - 40), 45);
  codePanel_->setGeometry(0, 0, w, shareTop + 45 + 20);
  progressBar_->setGeometry(0, codePanel_->height(), w, kBarHeight);
  const int tableTop = progressBar_->geometry().bottom() + 1;
  // The table takes what is left of the page; where nothing is left its height is 0, not negative.
  tableView_->setGeometry(0, tableTop, w, std::max(0, root->height() - tableTop));
  labelTipNoInvite_->setGeometry(0, (tableView_->height() - 20) / 2, w, 20);
}

void HMRecommandVC::onSharedBtnClicked() {
  // Made on the first tap and kept for later ones.
  if (!pluginShare_) pluginShare_ = std::make_unique<HMPlugInShare>(this);
  pluginShare_->showSharedMenu();
}

void HMRecommandVC::onGiftBtnClicked() {
  // Counts of 0 and 0 also enable the button, so a tap can come before an answer has brought an
  // address; such a tap does nothing and is not counted.
  if (gift_url_.isEmpty()) return;
  ViewController* page =
      CreditWebViewController::initWithUrl(HMIntegralMallUrl::loginUrlWithRedirect(gift_url_));
  if (NavigationController* nav = navigationController()) {
    nav->pushViewController(page, true);
  } else {
    // Without a navigation controller nobody takes the new page over, so it is deleted here. The
    // tap is counted in both cases.
    delete page;
  }
  platform::kits::Analytics::shared().event(
      QStringLiteral("id_integral_mall_clicked"),
      {{QStringLiteral("type"), QStringLiteral("邀请码领奖")}});
}

void HMRecommandVC::updateGiftStatus() {
  // Reaching the target exactly is enough: 5 of 5 enables the button, 4 of 5 does not.
  if (giftBtn_) giftBtn_->setEnabled(friend_cnt_ >= frined_target_num_);
}

void HMRecommandVC::updateInviteFriendStatus() {
  if (labelTipNoInvite_) labelTipNoInvite_->setVisible(arrayData_.isEmpty());
}

void HMRecommandVC::toast(const QString& text) {
  Toast::show(text, kToastMs, Toast::Position::Center, {}, view());
}

void HMRecommandVC::answerForPage(qint64 page, const platform::core::PagedLoads::Ticket& ticket,
                                  int flag, const std::optional<QJsonObject>& dic) {
  // An answer for a list that a page 0 asked since has replaced.
  if (!loads_.isCurrent(ticket)) return;
  // The ticket of a further page is closed before its answer is handled, so that the footer is no
  // longer held back by this very load. Page 0 is closed afterwards, because a waiting further
  // page reads current_page_, which the handling sets.
  const bool more = page != 0;
  if (more) loads_.answered(ticket);
  // Set before the answer is handled, since handleInvitedData falls back on it when the answer
  // names no page.
  answeredPage_ = page;
  resultOfRequest_parameters(flag, dic);
  // A further page that waited for this page 0 goes now.
  if (!more) loads_.answered(ticket);
}

void HMRecommandVC::resultOfRequest_parameters(int flag, const std::optional<QJsonObject>& dic) {
  const QString networkError = QString::fromUtf8(kNetworkError);
  switch (flag) {
    case 0:
      // A success without a body is handled as an empty object: both counts become 0, the
      // kEmptyList notice shows and the rows stay. This case returns early because
      // handleInvitedData deals with the footer itself.
      handleInvitedData(dic.value_or(QJsonObject()));
      return;
    case 1:
      toast(HMPointsUI::textOr(dic, QStringLiteral("msg"), networkError));
      break;
    case 2:
      toast(HMPointsUI::textOr(dic, QStringLiteral("error"), networkError));
      break;
    default:
      break;
  }
  // A failed load-more may be tried again.
  endFooterUnlessLoading();
}

// Takes over one successful answer. Missing counts become 0, so the label then reads 0/0.
void HMRecommandVC::handleInvitedData(const QJsonObject& dic) {
  using HMAnswerFields::integer;
  friend_cnt_ = integer(dic, QStringLiteral("friends_cnt")).value_or(0);
  frined_target_num_ = integer(dic, QStringLiteral("target_invite_num")).value_or(0);
  if (numberLabel_) {
    numberLabel_->setText(QStringLiteral("%1/%2").arg(friend_cnt_).arg(frined_target_num_));
  }
  updateGiftStatus();
  // Settled before the rows are touched, because its value decides whether they are replaced or
  // added to.
  current_page_ = integer(dic, QStringLiteral("page")).value_or(answeredPage_);
  const QJsonValue friends = dic.value(QStringLiteral("friends"));
  if (friends.isArray()) {
    // Page 0 replaces the list, so an empty array on page 0 empties it; other pages are appended
    // as they come, with no check for duplicates.
    if (current_page_ == 0) arrayData_.clear();
    for (const QJsonValue& item : friends.toArray()) {
      arrayData_.append(CLInvitedAccount::fromAnswerItem(item.toObject()));
    }
    if (tableView_) tableView_->reloadData();
  } else {
    // Without an array the rows already shown are kept.
    toast(QString::fromUtf8(kEmptyList));
  }
  if (contentLabel_) {
    contentLabel_->setText(HMAnswerFields::text(dic, QStringLiteral("target_show_text")));
    // The new text may need another number of lines, which shifts everything below it.
    layoutCodePanel();
  }
  gift_url_ = HMAnswerFields::text(dic, QStringLiteral("target_award_url"));
  // Eleven friends bring the footer and ten do not. It is made once and stays when a later list is
  // shorter.
  if (arrayData_.size() > kFooterAbove && !footer_ && tableView_) {
    QPointer<HMRecommandVC> self(this);
    footer_ = new RefreshFooter([self] {
      if (self) self->loadMore();
    });
    HMRefreshTexts::localize(footer_.data());
    footer_->attachTo(tableView_);
  }
  updateGiftStatus();
  updateInviteFriendStatus();
  endFooterUnlessLoading();
}

// Does nothing unless the user is logged in. The two loops give 19 + 4 = 23 ids, leaving out 20
// and 21.
void HMRecommandVC::yijianqiandao() {
  if (HMUserData::sharedInstance().shUserState() != HMUserData::kStateLoggedIn) return;
  QList<qint64> ids;
  for (qint64 id = 1; id <= 19; ++id) ids.append(id);
  for (qint64 id = 22; id <= 25; ++id) ids.append(id);
  HMIntegralHandler::sharedInstance().reportUserBehaviorWithID(ids);
}

int HMRecommandVC::numberOfRowsInSection(TableView&, int) { return int(arrayData_.size()); }

qreal HMRecommandVC::heightForRowAtIndexPath(TableView&, IndexPath) {
  return HMRecommendCell::kHeight;
}

// Reuses a row where the table has one; the cast gives null for none or for another type, and a
// new row is made then.
TableViewCell* HMRecommandVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  auto* cell = qobject_cast<HMRecommendCell*>(
      t.dequeueReusableCellWithIdentifier(QLatin1String(HMRecommendCell::kReuseIdentifier)));
  if (!cell) {
    cell = new HMRecommendCell(TableViewCellStyle::Default,
                               QLatin1String(HMRecommendCell::kReuseIdentifier));
  }
  // QList::value gives a default account for a row outside the list, where at() would assert or
  // read out of bounds.
  cell->configureWithAccount(arrayData_.value(p.row));
  return cell;
}
