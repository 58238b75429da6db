#pragma once
// The store list, pushed on the current tab's stack (from a store chat message).
// STAND-IN until the store screens are built: a titled page with a back button and a
// short placeholder; it counts the chat-list refreshes it is told of.

#include <QPointer>

#include "HMMoreChildBase.h"
#include "platform/ui/Label.h"

class HMStoreVC : public HMMoreSecondBase {
  Q_OBJECT
 public:
  explicit HMStoreVC(QObject* parent = nullptr);
  // "NOTIFICATION_UPDATE_HUANXIN_LIST": the chat list would be read again.
  int chatListRefreshCount() const { return refreshes_; }

 protected:
  void viewDidLoad() override;

 private:
  void applyTexts();
  int refreshes_ = 0;
  QPointer<platform::ui::Label> placeholder_;
};
