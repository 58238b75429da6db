// Every request family's answer hook (the web-service requests of src/net other than the
// logins, which fuzz_net_login drives), as if the service had answered: the status, the
// body (null when it is not UTF-8, as the sending path hands it over) and the name of the
// request it answers, among the names the family tells apart and one it does not know.
// What a hook hands on goes to no delegate; a follow-up request it sends goes to the
// test settings' closed loopback port and is dropped with the context.
//
// Input: one byte for the family, one for the request name, one of choices (bit 0: a
// status other than 200, taken from the next two bytes), then the body.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "HMHttpHotActivity.h"
#include "HMHttpMall.h"
#include "HMHttpService.h"
#include "HMHttpServiceAddress.h"
#include "HMHttpServiceBind.h"
#include "HMHttpServiceBuy.h"
#include "HMHttpServiceBuyAccessory.h"
#include "HMHttpServiceCheckVersion.h"
#include "HMHttpServiceFeedback.h"
#include "HMHttpServiceInreview.h"
#include "HMHttpServiceIntegral.h"
#include "HMHttpServiceLaunchInfo.h"
#include "HMHttpServiceLottery.h"
#include "HMHttpServiceMessage.h"
#include "HMHttpServiceMoments.h"
#include "HMHttpServiceOrder.h"
#include "HMHttpServiceRegister.h"
#include "HMHttpServiceRetrievePassword.h"
#include "HMHttpServiceSalesInvitedCode.h"
#include "HMHttpServiceStatistic.h"
#include "HMHttpServiceSynCloud.h"
#include "HMHttpServiceUserinfo.h"
#include "HMHttpServiceVoice.h"
#include "HMHttpStore.h"
#include "HMHttpUserInvitedCode.h"

namespace {

// A family's answer hook, callable from here.
template <typename T>
struct Hook final : T {
  using T::analysisWithResponseCode_ResponseString_requestName;
};

using Answer = std::function<void(qint64 status, const QString& body, const QString& name)>;

template <typename T>
Answer answerOf() {
  return [](qint64 status, const QString& body, const QString& name) {
    const auto family = std::make_shared<Hook<T>>();
    family->analysisWithResponseCode_ResponseString_requestName(status, body, name);
  };
}

struct Family {
  Answer answer;
  std::vector<const char*> names;  // the request names the hook tells apart
};

const std::vector<Family>& families() {
  static const std::vector<Family> all = {
      {answerOf<HMHttpService>(), {"STATISTIC", "REQUEST_CLEAN_ORDER"}},
      {answerOf<HMHttpHotActivity>(), {}},
      {answerOf<HMHttpMall>(), {}},
      {answerOf<HMHttpServiceAddress>(),
       {"REQUEST_REGION_PROVINCE", "REQUEST_REGION_CITY", "REQUEST_REGION_COUNTY",
        "REQUEST_REGION_TOWN", "REQUEST_ADDRESS", "ADDRESS_OPERATION",
        "ADDRESS_OPERATION_ACTIVITY"}},
      {answerOf<HMHttpServiceBind>(),
       {"QueryBindedAccounts", "BindMobile", "BindThirdAccount", "UnbindThirdAccount"}},
      {answerOf<HMHttpServiceBuy>(), {}},
      {answerOf<HMHttpServiceBuyAccessory>(), {}},
      {answerOf<HMHttpServiceCheckVersion>(), {}},
      {answerOf<HMHttpServiceFeedback>(), {}},
      {answerOf<HMHttpServiceInreview>(), {}},
      {answerOf<HMHttpServiceIntegral>(),
       {"REPORT_USER_BEHAVIOR", "REQUEST_USER_INTEGRAL", "REQUEST_USER_INTEGRAL_DETAIL",
        "REQUEST_SIGN_UP_DETAIL", "REQUEST_SIGN_UP_RANK", "REQUEST_LUCK_DRAW",
        "REQUEST_LUCK_DRAW_ISSHOW"}},
      {answerOf<HMHttpServiceLaunchInfo>(), {}},
      {answerOf<HMHttpServiceLottery>(), {"REQUEST_LOTTERY_INFO", "REQUEST_LOTTERY_BIND_ADDRESS"}},
      {answerOf<HMHttpServiceMessage>(), {"SendCaptcha", "CaptchaLegal"}},
      {answerOf<HMHttpServiceMoments>(), {}},
      {answerOf<HMHttpServiceOrder>(), {"REQUEST_INSTALL_ORDER"}},
      {answerOf<HMHttpServiceRegister>(),
       {"InviteLegal", "RegisterInfo", "LoginInfo", "PhoneNumAvailable"}},
      {answerOf<HMHttpServiceRetrievePassword>(), {"RetrivePassword"}},
      {answerOf<HMHttpServiceSalesInvitedCode>(), {}},
      {answerOf<HMHttpServiceStatistic>(), {}},
      {answerOf<HMHttpServiceSynCloud>(), {}},
      {answerOf<HMHttpServiceUserinfo>(), {}},
      {answerOf<HMHttpServiceVoice>(), {}},
      {answerOf<HMHttpStore>(),
       {"REQUEST_NAME_DETAIL", "REQUEST_NAME_ATTENTION", "REQUEST_NAME_IS_ATTENTION",
        "REQUEST_NAME_ALREAD_ATTENTION", "REQUEST_NAME_NEARBY", "REQUEST_NAME_NEARBY_MESSAGE",
        "REQUEST_NAME_NEARBY_MESSAGE_LIST"}},
      {answerOf<HMHttpUserInvitedCode>(), {}},
  };
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Hooks write the user record and preferences: every input starts from an empty one.
  hc::fuzz::renewContext();
  hc::fuzz::Input in(data, size);
  const Family& family = families()[in.byte() % families().size()];
  const std::uint8_t nameChoice = in.byte();
  const std::uint8_t choice = in.byte();
  const qint64 status = (choice & 1) ? qint64(in.word()) : 200;
  const QString name = nameChoice < family.names.size()
                           ? QString::fromLatin1(family.names[nameChoice])
                           : QStringLiteral("UNKNOWN_REQUEST");
  family.answer(status, hc::fuzz::answerText(in.rest()), name);
  hc::fuzz::processEvents();
  return 0;
}
