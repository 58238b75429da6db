#pragma once
// The local copy of the user's warranty cards (newest first), kept in the preferences
// store as the archive "VSUserDataInfo". The list belongs to the user the module is
// logged in with ("KEY_userID"): another user's stored list is never shown, and a user
// starts with an empty list until the next successful card query. Main thread.

#include "VSBaseLogicManager.h"
#include "VSPropertySaveModel.h"
#include "VSSingleInstance.h"

class VSUserLogicManager : public VSBaseLogicManager, public VSSingleInstance<VSUserLogicManager> {
 public:
  // The card list of the logged-in user: read from the store on first access (a new
  // empty record when nothing of this user is stored or it does not read).
  std::shared_ptr<VSUserDataInfo> userDataInfo();
  // Archives the list into the store.
  void vs_saveUserData();
  // Removes the stored copy; the list in memory stays.
  void vs_clearUserData();
  void vs_loadUserData();

  // Inserts the card at the front and saves; nothing for no card.
  void vs_addPropertyInfo(const VSPropertySaveModelPtr& card);
  // Removes the card by its id on the service (every record of that id: a refresh may have
  // replaced the record the caller holds), or that very record when it has no id yet, and
  // saves; else nothing.
  void vs_delPropertyInfo(const VSPropertySaveModelPtr& card);
  // Empties a non-empty list and saves.
  void vs_deleteAllPropertyInfo();
  // Replaces the list with the cards in the order given (a card query's answer), saves.
  void vs_replacePropertyInfos(const QList<VSPropertySaveModelPtr>& cards);
  // Counts the user's own changes to the list (adds and deletes, not a query's answer): a
  // card query asked before the latest of them answers with a list older than the user's.
  quint64 changeCount() const { return changeCount_; }

 private:
  friend class platform::core::AppContext;  // builds the one instance
  VSUserLogicManager();
  std::shared_ptr<VSUserDataInfo> userDataInfo_;
  quint64 changeCount_ = 0;
};
