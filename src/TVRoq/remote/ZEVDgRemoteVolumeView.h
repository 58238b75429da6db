#pragma once
// The touch pad's vertical volume gauge: a translucent track between 64 pt from the top
// and 55 pt from the foot (at most 310 pt high, centred in that room) with a red fill
// rising in proportion to the volume, and the volume's number above the track.

#include <QWidget>

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

class ZEVDgRemoteVolumeView : public QWidget {
  Q_OBJECT
 public:
  explicit ZEVDgRemoteVolumeView(const QRect& frame, QWidget* parent = nullptr);

  // Shows a volume 0…100.
  void setCurVolumeValue(float volume);
  // Shows or hides the gauge; a given picture becomes its tiled background.
  void showVolumeView_bgImg(bool show, const platform::ui::Image& background);

  QWidget* m_bgVolumeV() const { return track_; }
  QWidget* m_vloumeV() const { return fill_; }
  // None before the first value.
  platform::ui::Label* m_volumeTipLabel() const { return tipLabel_; }

 private:
  QWidget* track_;
  QWidget* fill_;
  platform::ui::Label* tipLabel_ = nullptr;
};
