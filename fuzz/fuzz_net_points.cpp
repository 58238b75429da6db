// Points service answers through the points request object's answer hook, as if the
// service had sent them, and on into the points handler: the points total, the history
// entries, the sign-in state, the ranking rows, the draw record and the toasts of a
// behaviour report. Nothing is sent.
//
// Input: one byte of choices (bits 0-2 the request the answer belongs to; bit 3 a status
// other than 200, taken from the next two bytes), then the answer's body. A history page
// belongs to kind 0, the kind a fresh handler files pages under.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "HMIntegralHandler.h"

namespace {

// The answer hook, callable from here.
struct Points : HMHttpServiceIntegral {
  using HMHttpServiceIntegral::analysisWithResponseCode_ResponseString_requestName;
};

// Counts the results and hands each to the handler, as its own request object would.
struct Forward : HMHttpServiceIntegralDelegate {
  int results = 0;
  HMIntegralHandler& h = HMIntegralHandler::sharedInstance();
  void resultOfReportUserBehavior_newIntegral_resultArray(
      int flag, std::optional<qint64> total, const std::optional<QJsonArray>& items) override {
    ++results;
    h.resultOfReportUserBehavior_newIntegral_resultArray(flag, total, items);
  }
  void resultOfRequestIntegral_resultValue(int flag, qint64 value) override {
    ++results;
    h.resultOfRequestIntegral_resultValue(flag, value);
  }
  void resultOfRequestIntegralDetailInfo_resultArray(
      int flag, const std::optional<QJsonArray>& items) override {
    ++results;
    h.resultOfRequestIntegralDetailInfo_resultArray(flag, items);
  }
  void resultOfRequestSignUpDetailInfo_signedUpToday_totalDays_countDays(int flag, bool today,
                                                                         qint64 total,
                                                                         qint64 cont) override {
    ++results;
    h.resultOfRequestSignUpDetailInfo_signedUpToday_totalDays_countDays(flag, today, total, cont);
  }
  void resultOfRequestSignUpRank_resultDic(int flag,
                                           const std::optional<QJsonObject>& dic) override {
    ++results;
    h.resultOfRequestSignUpRank_resultDic(flag, dic);
  }
  void appDidLoginedOnOtherDevices() override {
    ++results;
    h.appDidLoginedOnOtherDevices();
  }
  void resultOfRequestLuckDraw_data(int flag, const std::optional<QJsonObject>& data) override {
    ++results;
    h.resultOfRequestLuckDraw_data(flag, data);
  }
  void resultOfRequestLuckDrawisShow_data(int flag,
                                          const std::optional<QJsonObject>& data) override {
    ++results;
    h.resultOfRequestLuckDrawisShow_data(flag, data);
  }
};

const char* const kRequests[8] = {
    "REPORT_USER_BEHAVIOR",     "REQUEST_USER_INTEGRAL", "REQUEST_USER_INTEGRAL_DETAIL",
    "REQUEST_SIGN_UP_DETAIL",   "REQUEST_SIGN_UP_RANK",  "REQUEST_LUCK_DRAW",
    "REQUEST_LUCK_DRAW_ISSHOW", "REQUEST_UNKNOWN",
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The model and the lottery state live in the context: every input starts afresh.
  hc::fuzz::renewContext();
  hc::fuzz::Input in(data, size);
  const std::uint8_t choice = in.byte();
  const int request = choice & 0x7;
  const qint64 status = (choice & 0x8) ? qint64(in.word()) : 200;
  const QString body = hc::fuzz::answerText(in.rest());

  HMIntegralHandler& handler = HMIntegralHandler::sharedInstance();
  int toasts = 0;
  handler.setToastPresenter([&toasts](const QString&, qint64) { ++toasts; });
  const auto forward = std::make_shared<Forward>();
  const auto points = std::make_shared<Points>();
  points->setDelegate(std::static_pointer_cast<HMHttpServiceIntegralDelegate>(forward));
  points->analysisWithResponseCode_ResponseString_requestName(
      status, body, QString::fromLatin1(kRequests[request]));
  hc::fuzz::processEvents();

  // Every answer of a known request ends in exactly one result; one of an unknown
  // request in none, unless it is the take-over notice, which any answer may carry.
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(body);
  const bool takeOver =
      answer && HMHttpAnswer::code(*answer) == HMHttpServiceIntegral::kAccountTakenOver;
  if (forward->results != (request == 7 && !takeOver ? 0 : 1)) __builtin_trap();
  // What the screens read back.
  HMIntegralModel& model = handler.integralModel();
  model.currentIntegral();
  for (const HMIntegralDetailModel& d : model.integralDetails(0)) d.createReason.size();
  for (const HMSignupRankModel& r : model.top10Ranks()) r.userNickname.size();
  if (!model.integralDetails(2).isEmpty()) __builtin_trap();  // kinds kept apart
  HMLuckDraw::sharedInstance().award_id();
  return 0;
}
