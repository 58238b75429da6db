#pragma once
// One row of the local music list: title, artist, duration, elapsed time and push button.

#include "ZEVPushButton.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class ZEVAudioCell;

class ZEVAudioCellDelegate {
 public:
  virtual ~ZEVAudioCellDelegate() = default;
  virtual void pushButtonClick_cell(ZEVPushButton& button, ZEVAudioCell& cell) = 0;
};

class ZEVAudioCell : public platform::ui::TableViewCell {
  Q_OBJECT
 public:
  explicit ZEVAudioCell(const QString& reuseIdentifier);
  platform::ui::Label* m_title() const { return title_; }
  platform::ui::Label* m_singer() const { return singer_; }
  platform::ui::Label* m_duration() const { return duration_; }
  platform::ui::Label* m_playback() const { return playback_; }
  ZEVPushButton* m_pushButton() const { return pushButton_; }
  QWidget* m_lineView() const { return line_; }
  platform::ui::IndexPath cellIndexPath() const { return indexPath_; }
  // Sizes the duration and the elapsed time to their texts and places them: the duration
  // from W − 85, the elapsed time ending where it starts ("01:02/03:04"). Run after either
  // text changed.
  void fitTimes();
  void setCellIndexPath(platform::ui::IndexPath p) { indexPath_ = p; }
  template <typename D>
  void setDelegate(D* d) {
    delegate_.set(d);
  }

 protected:
  void layoutSubviews() override;

 private:
  platform::ui::Label *title_, *singer_, *duration_, *playback_;
  ZEVPushButton* pushButton_;
  QWidget* line_;
  platform::ui::IndexPath indexPath_;
  platform::core::WeakDelegate<ZEVAudioCellDelegate> delegate_;
};
