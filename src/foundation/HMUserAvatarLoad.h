#pragma once
// The signed-in user's picture on a screen of theirs (the menu's header, the Me page):
// the avatar address of the user in force, loaded through the image cache. Each load
// cancels the one before it, and its picture is handed over only while the session it
// was asked in still runs and the address is still the user's: a late picture of a user
// who logged out never lands beside the next user's name. While a session ends the ended
// user's address is still stored for a moment (the record clears the login state and the
// nickname first, and the headers redraw on them): that address is not asked for then
// (HMUserData::isAvatarUrlOfThisSession). Main thread.

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

#include "platform/ui/ImageCache.h"

class HMUserAvatarLoad {
 public:
  using Show = std::function<void(const QImage& picture)>;
  // Cancels what is under way and asks for the user's avatar; `show` gets the picture
  // when it comes while it is still current (at once when the cache holds it). Answers
  // whether a load began (no address, a bad one or the ended user's: none).
  bool load(Show show);
  // Cancels the load under way: its picture never reaches `show`.
  void cancel();
  // The address asked for last (empty when none was).
  QString address() const { return address_; }

 private:
  platform::ui::ImageCache::Token token_ = 0;
  QString address_;
  // Answers reach `show` only while this object lives.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
