#pragma once
// One row of the local video list: thumbnail, title, size, duration badge and push button.

#include "ZEVPushButton.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class ZEVVideoCell;

class ZEVVideoCellDelegate {
 public:
  virtual ~ZEVVideoCellDelegate() = default;
  virtual void pushButtonClick_cell(ZEVPushButton& button, ZEVVideoCell& cell) = 0;
};

class ZEVVideoCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  explicit ZEVVideoCell(const QString& reuseIdentifier);
  platform::ui::ImageView* m_thumbnail() const { return thumbnail_; }
  platform::ui::Label* m_title() const { return title_; }
  platform::ui::Label* m_size() const { return size_; }
  platform::ui::Label* m_duration() const { return duration_; }
  ZEVPushButton* m_pushButton() const { return pushButton_; }
  platform::ui::IndexPath cellIndexPath() const { return indexPath_; }
  void setCellIndexPath(platform::ui::IndexPath p) { indexPath_ = p; }
  template <typename D>
  void setDelegate(D* d) {
    delegate_.set(d);
  }
  // The item whose thumbnail this row shows (a late thumbnail lands only when it matches).
  const void* shownItem = nullptr;

 protected:
  void layoutSubviews() override;

 private:
  platform::ui::ImageView* thumbnail_;
  platform::ui::Label *title_, *size_, *duration_;
  ZEVPushButton* pushButton_;
  QWidget* line_;
  platform::ui::IndexPath indexPath_;
  platform::core::WeakDelegate<ZEVVideoCellDelegate> delegate_;
};
