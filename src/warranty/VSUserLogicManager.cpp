/*
 * Keeps the card list of the current user in memory and mirrors each change to the store. Every
 * operation reaches the record through userDataInfo(), which compares the owner on each call, so a
 * change of user is noticed at the next access without any signal.
 */
#include "VSUserLogicManager.h"

#include "VEZApi.h"

VSUserLogicManager::VSUserLogicManager() { vs_loadUserData(); }

std::shared_ptr<VSUserDataInfo> VSUserLogicManager::userDataInfo() {
  const QString user = VEZApi::userID();
  if (userDataInfo_ && userDataInfo_->vs_ownerUserID() == user) return userDataInfo_;
  // First access, or another user logged in: the stored list when it is this user's.
  userDataInfo_ = VSBaseNeedSaveDataModel::vp_loadLocal<VSUserDataInfo>();
  // An archive of another user is only dropped from memory here; the stored copy stays until the
  // next save replaces it.
  if (!userDataInfo_ || userDataInfo_->vs_ownerUserID() != user) {
    userDataInfo_ = VSUserDataInfo::create();
    userDataInfo_->setVs_ownerUserID(user);
  }
  return userDataInfo_;
}

void VSUserLogicManager::vs_saveUserData() { userDataInfo()->vp_saveToLocal(); }

void VSUserLogicManager::vs_clearUserData() { userDataInfo()->vp_clear(); }

void VSUserLogicManager::vs_loadUserData() { userDataInfo(); }

void VSUserLogicManager::vs_addPropertyInfo(const VSPropertySaveModelPtr& card) {
  if (!card) return;
  auto info = userDataInfo();
  // The edit is made on a copy, which has to be set back before the save.
  QList<VSPropertySaveModelPtr> cards = info->userPropertyInfos();
  cards.prepend(card);
  info->setUserPropertyInfos(cards);
  ++changeCount_;
  vs_saveUserData();
}

void VSUserLogicManager::vs_delPropertyInfo(const VSPropertySaveModelPtr& card) {
  auto info = userDataInfo();
  QList<VSPropertySaveModelPtr> cards = info->userPropertyInfos();
  if (!card) return;
  const QString id = card->bxkid();
  // With id "7", two separate records carrying "7" both go; without an id, only entries pointing
  // to the same object match.
  const qsizetype removed =
      id.isEmpty() ? cards.removeAll(card)
                   : cards.removeIf([&id](const VSPropertySaveModelPtr& c) {
                       return c && c->bxkid() == id;
                     });
  // No match means no save and no new count.
  if (removed == 0) return;
  info->setUserPropertyInfos(cards);
  ++changeCount_;
  vs_saveUserData();
}

void VSUserLogicManager::vs_deleteAllPropertyInfo() {
  auto info = userDataInfo();
  if (info->userPropertyInfos().isEmpty()) return;
  info->setUserPropertyInfos({});
  ++changeCount_;
  vs_saveUserData();
}

void VSUserLogicManager::vs_replacePropertyInfos(const QList<VSPropertySaveModelPtr>& cards) {
  // changeCount_ stays as it is, since a count here would make a query's answer look like the
  // user's edit.
  userDataInfo()->setUserPropertyInfos(cards);
  vs_saveUserData();
}
