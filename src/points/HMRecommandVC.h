#pragma once
// Invite friends: the user's invitation code (copyable), the share key that shares an
// invitation carrying it, the progress towards the invitation target with the prize key
// (the prize page in the points mall, once the target is reached), and the friends who
// registered with the code, ten a page with a load-more footer. Page 0 is asked for each
// time the page comes on screen. Opened from the mine tab's recommend row (by name).
//
// Each answer knows which page it was asked for: an answer's "page" (0 included) becomes
// the current page, and without one the asked page does; the list starts over on page 0.
// Page 0 is a refresh of the list: a further page asked while it is out waits for its
// answer (and then asks for the page after the one it left current), and a further page
// out when it is asked is dropped when it answers, as is an older page 0's answer.

#include <QList>
#include <QPointer>
#include <memory>

#include "CLInvitedAccount.h"
#include "HMCopyLabel.h"
#include "HMHttpUserInvitedCode.h"
#include "HMMoreChildBase.h"
#include "HMPlugInShare.h"
#include "platform/core/PagedLoads.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/Refresh.h"
#include "platform/ui/TableView.h"

class HMRecommandVC : public HMMoreSecondBase,
                      public HMHttpUserInvitedCodeDelegate,
                      public platform::ui::TableViewDataSource,
                      public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kNoCode = "未生成";
  static constexpr const char* kNetworkError = "网络错误";
  static constexpr const char* kEmptyList = "列表为空";
  static constexpr int kFooterAbove = 10;  // friends on the list before the footer shows

  explicit HMRecommandVC(QObject* parent = nullptr);
  ~HMRecommandVC() override;

  void onSharedBtnClicked();
  void onGiftBtnClicked();
  void updateGiftStatus();
  void updateInviteFriendStatus();
  // On the main thread: 0 success, 1 refused, 2 network failure.
  void resultOfRequest_parameters(int flag, const std::optional<QJsonObject>& dic) override;
  void handleInvitedData(const QJsonObject& dic);
  // Reports the behaviour ids 1 to 19 and 22 to 25 in one report when logged in.
  void yijianqiandao();
  // Asks for one page of friends (0: the first, which starts the list over).
  void requestInvitedFriendsWithPage(qint64 page);

  const std::shared_ptr<HMHttpUserInvitedCode>& httpInvited() const { return httpInvited_; }
  const QList<CLInvitedAccount>& arrayData() const { return arrayData_; }
  qint64 friend_cnt() const { return friend_cnt_; }
  qint64 frined_target_num() const { return frined_target_num_; }
  qint64 current_page() const { return current_page_; }
  QString gift_url() const { return gift_url_; }
  HMPlugInShare* pluginShare() const { return pluginShare_.get(); }

  HMCopyLabel* codeLabel() const { return codeLabel_; }
  platform::ui::Label* contentLabel() const { return contentLabel_; }
  platform::ui::Label* numberLabel() const { return numberLabel_; }
  platform::ui::Button* shareBtn() const { return shareBtn_; }
  platform::ui::Button* giftBtn() const { return giftBtn_; }
  platform::ui::TableView* tableView() const { return tableView_; }
  platform::ui::Label* labelTipNoInvite() const { return labelTipNoInvite_; }
  platform::ui::RefreshFooter* loadMoreFooter() const { return footer_; }

  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  class Receiver;
  void initViews();
  void layoutCodePanel();
  void loadMore();
  void send(qint64 page, const platform::core::PagedLoads::Ticket& ticket);
  void answerForPage(qint64 page, const platform::core::PagedLoads::Ticket& ticket, int flag,
                     const std::optional<QJsonObject>& dic);
  void endFooterUnlessLoading();
  void toast(const QString& text);

  std::shared_ptr<HMHttpUserInvitedCode> httpInvited_;
  QList<CLInvitedAccount> arrayData_;
  qint64 friend_cnt_ = 0;
  qint64 frined_target_num_ = 0;
  qint64 current_page_ = 0;
  qint64 answeredPage_ = 0;  // the page the answer in hand was asked for
  platform::core::PagedLoads loads_;
  QString gift_url_;
  std::unique_ptr<HMPlugInShare> pluginShare_;

  QPointer<QWidget> codePanel_, progressBar_;
  QPointer<platform::ui::Label> codeTitle_;
  QPointer<HMCopyLabel> codeLabel_;
  QPointer<platform::ui::Label> contentLabel_, numberLabel_, labelTipNoInvite_;
  QPointer<platform::ui::Button> shareBtn_, giftBtn_;
  QPointer<platform::ui::TableView> tableView_;
  QPointer<platform::ui::RefreshFooter> footer_;
};
