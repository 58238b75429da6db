#pragma once
// The current audio route (what the sound goes out through) and its changes.
//
// These machines have no phone jack to watch, so the route starts from the setting
// "audio.headsetPresent" (a headphone route when true, the speaker otherwise) and
// changes when something calls changeRoute() — tests, or a tool standing in for a
// plugged or pulled emitter.

#include <QString>
#include <functional>
#include <mutex>
#include <optional>

namespace platform::media {

class AudioRoute {
 public:
  // Reasons a route changes, as the route-change listener receives them.
  enum Reason { Unknown = 0, NewDeviceAvailable = 1, OldDeviceUnavailable = 2, CategoryChange = 3 };

  static AudioRoute& shared();

  // Null when no route is reported.
  QString currentRouteName() const;

  // The listener runs on the thread that delivers the change.
  using Listener = std::function<void(int reason)>;
  void setRouteChangeListener(Listener listener);

  // Sets the route and tells the listener why it changed.
  void changeRoute(const QString& routeName, int reason);
  // Drops an injected route; the setting answers again.
  void reset();

  // The application's audio category: playback (the speaker), or play-and-record (the
  // earpiece, while the phone is held to the ear); made active or not.
  enum class Category { Playback, PlayAndRecord };
  void setCategory(Category category);
  Category category() const;
  void setActive(bool active);
  bool isActive() const;

 private:
  mutable std::mutex mutex_;
  std::optional<QString> route_;
  Listener listener_;
  Category category_ = Category::Playback;
  bool active_ = false;
};

}  // namespace platform::media
