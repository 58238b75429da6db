#pragma once
// Keeps the latest list of the accounts bound to the logged-in user for the mine tab and
// the account-binding screen; the main tab controller refreshes it after a login. The
// lists are replaced on every successful query and kept on any failure.
//
// Each query is a request of its own: its answer is applied only while it is the newest
// applied so far (an older query answering after a newer one changes nothing) and only
// in the user's session it was asked in (the lists are forgotten when the session ends,
// and nothing asked before refills them).
//
// Threads: the bind request answers on its own queue; the handler applies the answer on
// the main thread, where the screens read the lists.

#include <QObject>
#include <memory>

#include "HMBindModel.h"
#include "HMHttpServiceBind.h"

class HMBindHandler : public QObject, public HMHttpServiceBindDelegate {
  Q_OBJECT
 public:
  static HMBindHandler& sharedInstance();
  HMBindHandler();

  HMBindModel& bindModel() { return bindModel_; }
  void setBindModel(const HMBindModel& v) { bindModel_ = v; }
  // Made on first use, with this handler as its delegate.
  HMHttpServiceBind& httpService();
  void setHttpService(std::shared_ptr<HMHttpServiceBind> service);

  void queryBindedThirdAccounts();
  // On the main thread (the request calls this QObject on its own thread): flag 0 with an
  // answer holding an "accounts" list refills the lists; anything else keeps them.
  void resultOfQueryBindedThirdAccounts_resultInfo(int flag,
                                                   const QJsonObject& resultInfo) override;
  // Empties both lists, then sorts the entries into them by "is_third", in order. Main
  // thread.
  void handleThirdAccountsWithArray(const QJsonArray& accounts);
  // The user's session ended (HMUserData::sessionEnded): both lists empty, and no query
  // asked before refills them. Main thread.
  void forgetBoundAccounts();

 signals:
  // The lists were refilled.
  void bindModelChanged();

 private:
  class QueryReceiver;
  // On the main thread: the answer of query `number` asked in session `session`.
  void applyQuery(quint64 number, quint64 session, const QJsonArray& accounts);

  HMBindModel bindModel_;
  std::shared_ptr<HMHttpServiceBind> httpService_;
  quint64 lastQuery_ = 0;     // the number of the newest query sent
  quint64 appliedQuery_ = 0;  // the number of the newest query applied
};
