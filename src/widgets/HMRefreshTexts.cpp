/*
 * Looks up texts by key in ACLanguageUtil and sets them as the state titles of a list's refresh
 * header or footer. The lookup happens once per call and nothing here follows a language change,
 * so new texts need another localize() call.
 */
#include "HMRefreshTexts.h"

#include "ACLanguageUtil.h"
#include "platform/ui/Refresh.h"

using platform::ui::RefreshState;

namespace {
QString refreshText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}
}  // namespace

namespace HMRefreshTexts {

void localize(platform::ui::RefreshStateHeader* header) {
  // A list without a header may pass null.
  if (!header) return;
  header->setTitle(refreshText("LIST_PULL_DOWN_REFRESH"), RefreshState::Idle);
  header->setTitle(refreshText("LIST_RELEASE_REFRESH"), RefreshState::Pulling);
  header->setTitle(refreshText("LIST_REFRESHING"), RefreshState::Refreshing);
  header->setLastUpdatedTexts(refreshText("LIST_LAST_UPDATED"), refreshText("LIST_NEVER_UPDATED"));
}

void localize(platform::ui::RefreshFooter* footer) {
  if (!footer) return;
  footer->setTitle(refreshText("LIST_PULL_UP_MORE"), RefreshState::Idle);
  footer->setTitle(refreshText("LIST_RELEASE_MORE"), RefreshState::Pulling);
  footer->setTitle(refreshText("LIST_LOADING_MORE"), RefreshState::Refreshing);
  footer->setTitle(refreshText("LIST_NO_MORE_DATA"), RefreshState::NoMoreData);
}

}  // namespace HMRefreshTexts
