/*
 * Fetches after-sales orders along two paths. Installation orders go through the base class, and
 * their outcome returns in the analysis method or responseError; the other requests go through
 * manager() and are answered in their own completion lambdas. The order-centre requests share
 * orderCentreUrl for their common entries and signature. The delegate sits in a shared holder,
 * which lets a completion reach it without capturing this object.
 */
#include "HMHttpServiceOrder.h"

#include "HMIRSharedFunction.h"
#include "HMUserData.h"

using platform::net::SessionResult;

namespace {
const QString kInstallOrder = "REQUEST_INSTALL_ORDER";
}  // namespace

// The holder is made up front and stays non-null, since setDelegate and the result methods use it
// without a test.
HMHttpServiceOrder::HMHttpServiceOrder() : delegate_(std::make_shared<Delegate>()) {}

const platform::net::SessionClient& HMHttpServiceOrder::manager() {
  // The client is set up once, before its first request, and reused afterwards. The returned
  // reference points into this object and must not outlive it.
  if (!manager_) {
    manager_.emplace();
    manager_->setRequestWriter(platform::net::RequestWriter::Json);
    manager_->setResponseReader(platform::net::ResponseReader::Json);
  }
  return *manager_;
}

QString HMHttpServiceOrder::orderCentreUrl(const QString& path, const QJsonObject& extra) {
  HMUserData& user = HMUserData::sharedInstance();
  QJsonObject table{{"appkey", appKey()},
                    {"time", HMIRSharedFunction::getCurrentTimeSince1970()},
                    {"uid", user.sh_UserID()},
                    {"ak", user.sh_AccessToken()},
                    {"vuid", HMIRSharedFunction::getUUIDString()}};
  // QJsonObject::insert replaces an existing key, so an entry in `extra` wins over a common one of
  // the same name. The merge has to come before signedUrl, or the extra entries would be left out
  // of the signed address.
  for (auto it = extra.begin(); it != extra.end(); ++it) table.insert(it.key(), it.value());
  return signedUrl(serverAddress("orderCentre") + path, table, key("mallSuffix"));
}

void HMHttpServiceOrder::requestInstallServiceOrders() {
  const QString url = serverAddress("installOrder") + "/azwx_v5/order/getOrders.do?uid=" +
                      encodeToPercentEscapeString(HMUserData::sharedInstance().sh_UserID());
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(QString(), "GET", url,
                                                                            kInstallOrder);
}

void HMHttpServiceOrder::requestCleanServiceOrdersWithType_pageIndex_pageSize(qint64 type,
                                                                              qint64 pageIndex,
                                                                              qint64 pageSize) {
  QJsonObject body{{"userOpenId", HMUserData::sharedInstance().sh_UserID()},
                   {"type", QString::number(type)},
                   {"pageIndex", pageIndex}};
  // A page size of 0 leaves the entry out altogether, and it must be settled before the signature
  // is computed. With type 2, page 1 and size 0, the signed body holds "userOpenId", "type" as the
  // text "2" and "pageIndex" as the number 1.
  if (pageSize != 0) body.insert("pageSize", pageSize);
  // The signature is computed from the body without "sign" and added last; a field inserted after
  // this line would not be covered by it.
  body.insert("sign", cleanServiceSignValueByParamDic(body));
  const QUrl url(serverAddress("cleanPartner") + "/1.0/user/orderlist.json?access_token=" +
                 encodeToPercentEscapeString(key("cleanPartnerToken")));
  // Copies the shared holder, not the delegate inside it: the completion stays valid when this
  // service is destroyed, and a delegate replaced in the meantime is the one that gets the result.
  auto delegate = delegate_;
  manager().post(url, body, [delegate](const SessionResult& r) {
    // The flag follows the client's verdict alone, and a failed request hands over {}.
    const bool ok = r.ok();
    const QJsonObject answer = ok ? r.json.toObject() : QJsonObject();
    delegate->with([&](HMHttpServiceOrderDelegate& d) {
      d.resultOfRequestCleanOrder_resultDic(ok ? 0 : 1, answer);
    });
  });
}

void HMHttpServiceOrder::requestNewOrdersAtPageIndex_pageSize_withBlock(quint64 pageIndex,
                                                                        quint64 pageSize,
                                                                        NewOrdersBlock block) {
  // The casts are needed because QJsonValue has no constructor for unsigned 64-bit numbers, which
  // would leave the choice of constructor ambiguous.
  const QString url =
      orderCentreUrl("/v1/orderinfo/list",
                     QJsonObject{{"start", qint64(pageIndex)}, {"length", qint64(pageSize)}});
  manager().get(QUrl(url), QJsonObject(), [block](const SessionResult& r) {
    if (!block) return;
    if (r.ok()) {
      block(std::nullopt, r.json);
    } else {
      block(r.error, QJsonValue());
    }
  });
}

void HMHttpServiceOrder::requestInstallOrdersNeedCommentsWithMobile_block(const QString& mobile,
                                                                          FlagBlock block) {
  const QString url =
      orderCentreUrl("/cgi-bin/ahorderinfo/list.cgi", QJsonObject{{"customer_phone", mobile}});
  manager().get(QUrl(url), QJsonObject(), [block](const SessionResult& r) {
    if (!block) return;
    block(r.ok(), r.ok() ? r.json : QJsonValue());
  });
}

void HMHttpServiceOrder::requestCommentOrderWithInfo_block(const QJsonObject& info,
                                                           FlagBlock block) {
  // The rating travels only in the JSON body, so the signed address holds just the common entries.
  const QString url = orderCentreUrl("/cgi-bin/ahorderinfo/evaluation.cgi", QJsonObject());
  manager().post(QUrl(url), info, [block](const SessionResult& r) {
    if (!block) return;
    if (!r.ok()) {
      block(false, QJsonValue());
      return;
    }
    // A refusal sent with a success status is still a refusal.
    const auto code = r.json.isObject() && r.json.toObject().contains("code")
                          ? HMHttpAnswer::code(r.json.toObject())
                          : std::optional<qint64>(0);
    // An answer without a "code" was given 0 above and passes. A "code" that is present but cannot
    // be read gives no value and fails, as does {"code": 5}; in both cases the block still
    // receives the answer, so it can show the reason.
    if (!code || *code != 0) {
      block(false, r.json);
      return;
    }
    block(true, r.json);
  });
}

void HMHttpServiceOrder::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  if (requestName != kInstallOrder) return;
  // An answer that is no JSON object (a proxy's page) is a refusal, not an empty success.
  const std::optional<QJsonObject> parsed = HMHttpAnswer::parse(responseString);
  const QJsonObject answer = parsed.value_or(QJsonObject());
  const qint64 code = HMHttpAnswer::code(answer).value_or(0);
  // `parsed` is tested separately because an unreadable answer also ends up with code 0. An HTML
  // page with status 200 gives {} and code 0 but flag 1; {"code": 7} gives 1, and an object
  // without "code" gives 0.
  const qint64 flag = parsed && statusCode == 200 && code == 0 ? 0 : 1;
  delegate_->with([&](HMHttpServiceOrderDelegate& d) {
    d.resultOfRequestInstallOrder_resultDic(flag, answer);
  });
}

// No request name is needed here, since the installation orders are the one request this class
// sends through the base.
void HMHttpServiceOrder::responseError(const platform::net::HttpError&) {
  // A transport failure ends the request as a refusal does, so its caller is answered.
  delegate_->with([&](HMHttpServiceOrderDelegate& d) {
    d.resultOfRequestInstallOrder_resultDic(1, QJsonObject());
  });
}
