#pragma once
// How the screens below the mine module open the user's profile (the remote tab's login
// area, later the store chat): the mine module fills the maker at start-up. A context
// service; main thread. Without a maker, callers fall back to a page of their own.

#include <functional>

#include "platform/ui/ViewController.h"

struct HMProfilePageMaker {
  static HMProfilePageMaker& shared();
  std::function<platform::ui::ViewController*()> make;
};
