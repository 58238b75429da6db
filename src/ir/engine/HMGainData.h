#pragma once
// Common base of the infrared data facades.

class HMGainData {
 public:
  virtual ~HMGainData() = default;
};
