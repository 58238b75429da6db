/*
 * Declares a remote pad whose keys come from a fixed table and whose infrared timings go out
 * through a delegate. The base class is given the table and the event kind by override, and the
 * accessors get their buttons back from it by name.
 */
#pragma once
// The TV number pad: signal source, mute and the digits 0 to 9 (five rows; four on the
// 480-point phones, with 0 between signal source and mute).

#include "HMRemotePadVC.h"
#include "platform/core/WeakDelegate.h"

class HMTVNumberVCDelegate {
 public:
  virtual ~HMTVNumberVCDelegate() = default;
  // Pure virtual, so every delegate must implement it, and it must accept an empty optional.
  virtual void sendIrDataTVNumber(const std::optional<IrTimingList>& list) = 0;
};

class HMTVNumberVC : public HMRemotePadVC {
  Q_OBJECT
 public:
  explicit HMTVNumberVC(QObject* parent = nullptr) : HMRemotePadVC(parent) {}

  void setDelegate(HMTVNumberVCDelegate* d) { delegate_.set(d); }
  const std::vector<remotekeys::KeyRow>& keyTable() const override;
  // Tells this pad apart from the set-top-box pad, which answers "stb".
  QString eventKind() const override { return QStringLiteral("tv"); }
  void sendIrData(const std::optional<IrTimingList>& list) override;

  // The names here repeat those in the key table as plain strings; renaming a row there means
  // changing its accessor too.
  platform::ui::Button* signal() const { return key("signal"); }
  platform::ui::Button* mute() const { return key("mute"); }
  platform::ui::Button* zero() const { return key("zero"); }
  platform::ui::Button* one() const { return key("one"); }
  platform::ui::Button* two() const { return key("two"); }
  platform::ui::Button* three() const { return key("three"); }
  platform::ui::Button* four() const { return key("four"); }
  platform::ui::Button* five() const { return key("five"); }
  platform::ui::Button* six() const { return key("six"); }
  platform::ui::Button* seven() const { return key("seven"); }
  platform::ui::Button* eight() const { return key("eight"); }
  platform::ui::Button* nine() const { return key("nine"); }

  // The popover heights by class (736, 667, 568, 480).
  static double popoverHeight(remotekeys::ScreenClass c);

 private:
  platform::core::WeakDelegate<HMTVNumberVCDelegate> delegate_;
};
