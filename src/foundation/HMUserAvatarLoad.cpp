/*
 * Asks the image cache for the signed-in user's picture and, on its arrival, checks session and
 * address again before handing it on.
 */
#include "HMUserAvatarLoad.h"

#include <QUrl>

#include "HMUserData.h"

void HMUserAvatarLoad::cancel() {
  if (token_) platform::ui::ImageCache::shared().cancel(token_);
  token_ = 0;
  address_.clear();
}

bool HMUserAvatarLoad::load(Show show) {
  // Comes before the checks, so a refused load still drops the earlier request and leaves the
  // address empty.
  cancel();
  const HMUserData& user = HMUserData::sharedInstance();
  if (!user.isAvatarUrlOfThisSession()) return false;
  const QString address = user.sh_avatarUrl();
  const QUrl url(address);
  if (address.isEmpty() || !url.isValid()) return false;
  address_ = address;
  const quint64 session = user.sessionGeneration();
  // Weak, so a waiting callback does not prolong life_.
  std::weak_ptr<int> alive = life_;
  token_ = platform::ui::ImageCache::shared().loadImage(
      url, 0, [alive, session, address, show](const QImage& picture, const QString&, const QUrl&) {
        if (alive.expired() || picture.isNull() || !show) return;
        const HMUserData& now = HMUserData::sharedInstance();
        if (!now.isSessionGeneration(session) || now.sh_avatarUrl() != address) return;
        show(picture);
      });
  return true;
}
