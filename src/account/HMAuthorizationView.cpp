/*
 * Turns the outcomes of two different login roads into one set of result codes for the delegate.
 * The TV-brand road pushes a login page and gets its answer through
 * reslutOfNuvaroLogin_withResultInfo(), while the three social roads meet in authorizeSocial() and
 * differ only in platform and kind. The delegate is held weakly, so a result is delivered through
 * with() and not by a direct call.
 */
#include "HMAuthorizationView.h"

#include "platform/kits/ShareKit.h"
#include "platform/ui/Navigation.h"

using platform::kits::ShareKit;

HMAuthorizationView::HMAuthorizationView(QObject* parent) : QObject(parent) {}

void HMAuthorizationView::authorizationWithNuvaro() {
  auto* vc = new HMNuvaroLoginVC;
  vc->setDelegate(this);
  nuvaroLoginVC_ = vc;
  // A cast across to an unrelated base: it yields null when the delegate is not a view controller,
  // and then there is no stack to push on.
  sourceVC_ = dynamic_cast<platform::ui::ViewController*>(delegate_.get());
  platform::ui::NavigationController* nav =
      sourceVC_ ? sourceVC_->navigationController() : nullptr;
  if (!nav) {
    // The page was never pushed, so nothing else would delete it. nuvaroLoginVC_ turns null by
    // itself, and the delegate gets no result on this path.
    delete vc;
    return;
  }
  nav->pushViewController(vc, true);
}

void HMAuthorizationView::reslutOfNuvaroLogin_withResultInfo(int code, const QJsonObject& info) {
  // Codes 0 and 2 pass through; any other value, such as 3 or -1, becomes 1, cancelled.
  const int result = code == 0 ? 0 : code == 2 ? 2 : 1;
  delegate_.with([&](HMAuthorizationViewDelegate& d) {
    d.resultOfAuthorizationNuvaro_withInfo(result, info);
  });
}

void HMAuthorizationView::authorizationWithWechat() {
  authorizeSocial(platform::kits::SharePlatformWeChat, HMUserData::kLoginWeChat);
}
void HMAuthorizationView::authorizationWithQQ() {
  authorizeSocial(platform::kits::SharePlatformQQ, HMUserData::kLoginQQ);
}
void HMAuthorizationView::authorizationWithWeibo() {
  authorizeSocial(platform::kits::SharePlatformWeibo, HMUserData::kLoginWeibo);
}

// Kit states: 1 success, 2 failure, 3 cancelled; intermediate states report nothing.
void HMAuthorizationView::authorizeSocial(int platform, int kind) {
  QPointer<HMAuthorizationView> self(this);
  ShareKit::shared().getUserInfo(platform, [self, kind](int state, const platform::kits::SocialUser& u) {
    // The kit answers later, when this object may already be gone.
    if (!self) return;
    int code = -1;
    if (state == ShareKit::UserInfoSuccess) code = 0;
    if (state == ShareKit::UserInfoFail) code = 2;
    if (state == ShareKit::UserInfoCancel) code = 1;
    if (code < 0) return;
    const HMThirdUser user{u.uid, u.nickname, u.icon};
    // Points to a local, so the delegate must copy what it wants to keep before returning.
    const HMThirdUser* info = code == 0 ? &user : nullptr;
    self->delegate_.with([&](HMAuthorizationViewDelegate& d) {
      if (kind == HMUserData::kLoginWeChat) d.resultOfAuthorizationWechat_withInfo(code, info);
      if (kind == HMUserData::kLoginQQ) d.resultOfAuthorizationQQ_withInfo(code, info);
      if (kind == HMUserData::kLoginWeibo) d.resultOfAuthorizationWeibo_withInfo(code, info);
    });
  });
}
