// Login and profile answers through the answer hooks of the login objects (passport
// login, social-account login, TV-brand login), as if the web service had sent them: the
// answer's reading, the result handed to the delegate, the profile copied into the user
// record. Answers that would make the object send its next request (an accepted login
// step) stop at the reading, so nothing leaves the process.
//
// Input: one byte of choices (bits 0-2 the request the answer belongs to; bit 3 a status
// other than 200, taken from the next two bytes), then the answer's body.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "HMHttpServiceLogin.h"
#include "HMHttpServiceNuvaroLogin.h"
#include "HMHttpServiceThirdLogin.h"
#include "HMUserData.h"

namespace {

// The answer hooks, callable from here.
struct Login : HMHttpServiceLogin {
  using HMHttpServiceLogin::analysisWithResponseCode_ResponseString_requestName;
};
struct ThirdLogin : HMHttpServiceThirdLogin {
  using HMHttpServiceThirdLogin::analysisWithResponseCode_ResponseString_requestName;
};
struct NuvaroLogin : HMHttpServiceNuvaroLogin {
  using HMHttpServiceNuvaroLogin::analysisWithResponseCode_ResponseString_requestName;
};

struct Delegates : HMHttpServiceLoginDelegate,
                   HMHttpServiceThirdLoginDelegate,
                   HMHttpServiceNuvaroLoginDelegate {
  int results = 0;
  void resultOfLogin_resultDic(int, const QJsonObject&) override { ++results; }
  void resultOfThirdAccount_type_resultDic(int, qint64, const QJsonObject&) override {
    ++results;
  }
  void resultOfLoginNuvaro_withResultInfo(int, const QJsonObject&) override { ++results; }
};

enum class Owner { Login, Third, Nuvaro };
struct Request {
  Owner owner;
  const char* name;
  bool loginStep;  // an accepted answer asks for the profile next
};
const Request kRequests[8] = {
    {Owner::Login, "LoginByZoduzAvor", true}, {Owner::Login, "LoginByCaptcha", true},
    {Owner::Login, "AutoLogin", true},        {Owner::Login, "LoginInfo", false},
    {Owner::Third, "SHToken", true},          {Owner::Third, "SHInfo", false},
    {Owner::Nuvaro, "NuvaroToken", true},     {Owner::Nuvaro, "NuvaroInfo", false},
};

// Whether the object would send its next request for this answer.
bool sendsNext(const Request& r, qint64 status, const QString& body) {
  if (!r.loginStep) return false;
  const auto answer = HMHttpAnswer::parse(body);
  if (r.owner == Owner::Nuvaro) {
    return status == 200 && !HMHttpAnswer::text(answer.value_or(QJsonObject())
                                                    .value(QStringLiteral("access_token")))
                                 .isEmpty();
  }
  return HMHttpServiceLogin::isAccepted(status, answer);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The user record lives in the context: every input starts from an empty one.
  hc::fuzz::renewContext();
  hc::fuzz::Input in(data, size);
  const std::uint8_t choice = in.byte();
  const Request& request = kRequests[choice & 0x7];
  const qint64 status = (choice & 0x8) ? qint64(in.word()) : 200;
  const QString body = hc::fuzz::answerText(in.rest());
  const QString name = QString::fromLatin1(request.name);

  if (sendsNext(request, status, body)) {
    // What the object reads before it asks for the profile.
    const QJsonObject answer = HMHttpAnswer::parse(body).value_or(QJsonObject());
    HMHttpAnswer::code(answer);
    for (const char* key : {"access_token", "user_id", "hx_account", "hx_passwd"}) {
      HMHttpAnswer::text(answer.value(QLatin1String(key)));
    }
    return 0;
  }

  const auto delegates = std::make_shared<Delegates>();
  switch (request.owner) {
    case Owner::Login: {
      const auto login = std::make_shared<Login>();
      login->setDelegate(std::static_pointer_cast<HMHttpServiceLoginDelegate>(delegates));
      login->analysisWithResponseCode_ResponseString_requestName(status, body, name);
      break;
    }
    case Owner::Third: {
      const auto login = std::make_shared<ThirdLogin>();
      login->setDelegate(std::static_pointer_cast<HMHttpServiceThirdLoginDelegate>(delegates));
      login->analysisWithResponseCode_ResponseString_requestName(status, body, name);
      break;
    }
    case Owner::Nuvaro: {
      const auto login = std::make_shared<NuvaroLogin>();
      login->setDelegate(std::static_pointer_cast<HMHttpServiceNuvaroLoginDelegate>(delegates));
      login->analysisWithResponseCode_ResponseString_requestName(status, body, name);
      // The TV-brand account's answer as the user record takes it.
      if (status == 200) {
        HMUserData::sharedInstance().setThirdPropertyWithDictionary(
            HMHttpAnswer::parse(body).value_or(QJsonObject()));
      }
      break;
    }
  }
  hc::fuzz::processEvents();
  // Every answer that sends nothing next ends in exactly one result.
  if (delegates->results != 1) __builtin_trap();
  // The record reads back what the profile gave it.
  HMUserData& user = HMUserData::sharedInstance();
  user.sh_Nickname();
  user.sh_UserID();
  return 0;
}
