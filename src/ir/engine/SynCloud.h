#pragma once
// The holder the cloud synchronisation of remotes would keep its state in: one per
// application context, with nothing in it yet.

class SynCloud {
 public:
  SynCloud() = default;
  static SynCloud& sharedInstance();
};
