/*
 * Holds plain state for one section, starting as section 0, not hidden and not selected; the
 * setters store what they are given, with no range check.
 */
#pragma once
// A section index with two flags.

class WMSectionItem {
 public:
  int sectionIndex() const { return sectionIndex_; }
  void setSectionIndex(int i) { sectionIndex_ = i; }
  bool IsHidden() const { return isHidden_; }
  void setIsHidden(bool h) { isHidden_ = h; }
  bool IsSelectedAll() const { return isSelectedAll_; }
  void setIsSelectedAll(bool s) { isSelectedAll_ = s; }

 private:
  int sectionIndex_ = 0;
  bool isHidden_ = false;
  bool isSelectedAll_ = false;
};
