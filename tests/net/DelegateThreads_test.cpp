// A request whose delegate is a QObject (a screen, a handler of the app) calls it on the
// delegate's own thread, never on the request's queue: there the screen could go between
// the check that it lives and the call. A delegate given as a std::shared_ptr is still
// called on the request's queue.

#include <gtest/gtest.h>

#include <QObject>
#include <QThread>
#include <atomic>
#include <functional>
#include <mutex>

#include "HMHttpMall.h"
#include "HMHttpServiceBind.h"
#include "HMHttpServiceIntegral.h"
#include "HMHttpServiceNuvaroLogin.h"
#include "HMHttpServiceRetrievePassword.h"
#include "HMUserData.h"
#include "NetTestSupport.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Dispatch.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;

namespace {

// Where each result arrived: on the delegate's own thread or not.
struct Calls {
  // Guards both lists, because results may be added on a request's thread while the test's thread
  // reads them.
  std::mutex mutex;
  QStringList names;
  QStringList offThread;
  // Records the arrival first and then compares the owner's thread with the one running now. With
  // a null owner just the name is kept.
  void add(const QString& name, const QObject* owner) {
    std::lock_guard lock(mutex);
    names << name;
    if (owner && owner->thread() != QThread::currentThread()) offThread << name;
  }
  // Takes the lock itself, and std::mutex is not recursive, so it must not be called by code that
  // already holds the mutex. Such code reads names directly.
  qsizetype size() {
    std::lock_guard lock(mutex);
    return names.size();
  }
};

// One QObject standing in for five kinds of screen. Each override ignores the result and logs a
// fixed name, since what matters here is where the call arrives.
class ScreenProbe : public QObject,
                    public HMHttpServiceNuvaroLoginDelegate,
                    public HMHttpServiceRetrievePasswordDelegate,
                    public HMHttpServiceBindDelegate,
                    public HMHttpMallDelegate,
                    public HMHttpServiceIntegralDelegate {
 public:
  explicit ScreenProbe(Calls& calls) : calls_(calls) {}
  void resultOfLoginNuvaro_withResultInfo(int, const QJsonObject&) override {
    calls_.add("nuvaro", this);
  }
  void resultOfRetrievepassword_resultInfo(int, const QJsonObject&) override {
    calls_.add("password", this);
  }
  void resultOfBindMobile_resultInfo(int, const QJsonObject&) override { calls_.add("bind", this); }
  void resultOfRequestMall_resultInfo_hasMore_pageIndex_goodsType(int, const QJsonValue&, bool,
                                                                  quint64, quint64) override {
    calls_.add("mall", this);
  }
  void resultOfRequestIntegral_resultValue(int, qint64) override { calls_.add("points", this); }

 private:
  // Held by reference so the log outlives the probe and can still be read after the probe is
  // deleted. The log therefore has to be created first.
  Calls& calls_;
};

// Deliberately not a QObject, so it has no thread of its own to be called on. Its fields are
// atomic because the request's queue writes them while the test reads them.
struct SharedProbe : HMHttpServiceRetrievePasswordDelegate {
  std::atomic<bool> onMain{true};
  std::atomic<int> calls{0};
  void resultOfRetrievepassword_resultInfo(int, const QJsonObject&) override {
    // Stored before the counter goes up, so a test that has seen calls reach 1 also sees the
    // thread result of that call.
    onMain = platform::core::isMainThread();
    ++calls;
  }
};

}  // namespace

// Sends five kinds of request one after another with the same probe as delegate. Each must report
// exactly once, on the thread the probe belongs to.
TEST(DelegateThreads, AQObjectDelegateIsCalledOnItsOwnThread) {
  WebServicesFake fake;
  fake.useForAllServers();
  HMUserData::sharedInstance().setSh_UserID("uid-7");
  HMUserData::sharedInstance().setSh_AccessToken("tok");
  fake.on("/zevapi/user/login/mobile-email", FakeAnswer::json(QJsonObject{{"access_token", "t"}}));
  fake.on("/api/user/info", FakeAnswer::json(QJsonObject{{"nick_name", "TV"}}));
  fake.on("/v1/user/password-reset/mobile", FakeAnswer::json(QJsonObject{{"code", 0}}));
  fake.on("/v1/account/bind/mobile", FakeAnswer::json(QJsonObject{{"code", 0}}));
  fake.on("/mall/v1/goods/list", FakeAnswer::json(QJsonObject{{"code", 0}}));
  fake.on("/v1/point/number", FakeAnswer::json(QJsonObject{{"code", 0}, {"credit", 5}}));

  Calls calls;
  ScreenProbe probe(calls);
  const struct {
    const char* name;
    std::function<void()> send;
  } requests[] = {
      {"nuvaro",
       [&] {
         // This local pointer is gone when the lambda returns, before the answer is handled. The
         // result can arrive only if the pending work keeps the request alive; the same holds for
         // the four senders below.
         auto r = std::make_shared<HMHttpServiceNuvaroLogin>();
         r->setDelegate(static_cast<HMHttpServiceNuvaroLoginDelegate*>(&probe));
         r->loginNuvaroWithUsername_password("a@example.com", "pw");
       }},
      {"password",
       [&] {
         auto r = std::make_shared<HMHttpServiceRetrievePassword>();
         r->setDelegate(static_cast<HMHttpServiceRetrievePasswordDelegate*>(&probe));
         r->retrievePasswordWithMobile_captcha_newPassword("13800000001", "1234", "pw");
       }},
      {"bind",
       [&] {
         auto r = std::make_shared<HMHttpServiceBind>();
         r->setDelegate(static_cast<HMHttpServiceBindDelegate*>(&probe));
         r->bindMobileWithMobile_captcha_password("13800000001", "1234", "pw");
       }},
      {"mall",
       [&] {
         auto r = std::make_shared<HMHttpMall>();
         r->setDelegate(static_cast<HMHttpMallDelegate*>(&probe));
         r->requestMallDataWithGoodsType_pageIndex_pageSize(1, 0, 10);
       }},
      {"points",
       [&] {
         auto r = std::make_shared<HMHttpServiceIntegral>();
         r->setDelegate(static_cast<HMHttpServiceIntegralDelegate*>(&probe));
         r->requestUserIntegral();
       }},
  };
  for (const auto& r : requests) {
    SCOPED_TRACE(r.name);
    // Marks where this request's entries begin. For the third request it is 2, and the names from
    // there on must be just "bind".
    const qsizetype before = calls.size();
    r.send();
    ASSERT_TRUE(hc::test::waitUntil([&] { return calls.size() > before; }));
    // Waiting for the first call is not enough: draining the rest lets a second, unwanted call
    // show up in the comparison below.
    ASSERT_TRUE(nettest::settle());
    // Released at the end of each pass, which is why the loop can call size() again and the lock
    // after the loop can be taken.
    std::lock_guard lock(calls.mutex);
    EXPECT_EQ(calls.names.mid(before), QStringList{r.name});
  }
  std::lock_guard lock(calls.mutex);
  EXPECT_TRUE(calls.offThread.isEmpty()) << calls.offThread.join(", ").toStdString();
}

// A screen that goes while its answer is on the way hears nothing; one given as a
// std::shared_ptr is still called on the request's queue.
TEST(DelegateThreads, AGoneScreenHearsNothingAndASharedDelegateKeepsTheRequestsQueue) {
  WebServicesFake fake;
  fake.useForAllServers();
  fake.on("/v1/user/password-reset/mobile", FakeAnswer::json(QJsonObject{{"code", 0}}));
  Calls calls;
  // Created with new so the test can choose the moment it goes, while the request stays alive.
  auto* probe = new ScreenProbe(calls);
  auto request = std::make_shared<HMHttpServiceRetrievePassword>();
  request->setDelegate(static_cast<HMHttpServiceRetrievePasswordDelegate*>(probe));
  request->retrievePasswordWithMobile_captcha_newPassword("13800000001", "1234", "pw");
  // Nothing processes events between sending and deleting, so a result queued for this thread
  // cannot have been delivered yet. The request is left with a delegate that no longer exists.
  delete probe;
  // The zero below means something only once the answer has been handled; checked earlier, it
  // would pass even if a call were still to come.
  ASSERT_TRUE(nettest::settle());
  EXPECT_EQ(calls.size(), 0);

  auto shared = std::make_shared<SharedProbe>();
  // The same request object takes a new delegate, which shows that losing the first one leaves it
  // usable.
  request->setDelegate(std::static_pointer_cast<HMHttpServiceRetrievePasswordDelegate>(shared));
  request->retrievePasswordWithMobile_captcha_newPassword("13800000001", "1234", "pw");
  ASSERT_TRUE(hc::test::waitUntil([&] { return shared->calls.load() == 1; }));
  // The field starts as true, so false proves that the call itself ran away from the main thread.
  EXPECT_FALSE(shared->onMain.load());
}
