#pragma once
// The lottery state kept on this device: whether the user drew, and whether the prize
// was credited. STAND-IN until the lottery pages are built: held in memory. A service of
// the application context.

class HMLuckDraw {
 public:
  static HMLuckDraw& sharedInstance();

  bool isDrawed() const { return drawed_; }
  void setIsDrawed(bool v) { drawed_ = v; }
  bool isAwared() const { return awared_; }
  void setIsAwared(bool v) { awared_ = v; }

 private:
  bool drawed_ = false;
  bool awared_ = false;
};
