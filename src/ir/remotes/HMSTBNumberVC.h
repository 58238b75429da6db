/*
 * Builds on the shared remote pad: the subclass supplies the key table and an event kind, finds
 * its buttons by name and has a delegate for the infrared timings. The owner sets the delegate and
 * receives the timings through its one method.
 */
#pragma once
// The set-top-box number pad: the digits 0 to 9 in four rows.

#include "HMRemotePadVC.h"
#include "platform/core/WeakDelegate.h"

class HMSTBNumberVCDelegate {
 public:
  virtual ~HMSTBNumberVCDelegate() = default;
  // The list is optional, so an implementation has to cope with a call that carries no timings.
  virtual void sendIrDataSTBNumber(const std::optional<IrTimingList>& list) = 0;
};

class HMSTBNumberVC : public HMRemotePadVC {
  Q_OBJECT
 public:
  explicit HMSTBNumberVC(QObject* parent = nullptr) : HMRemotePadVC(parent) {}

  void setDelegate(HMSTBNumberVCDelegate* d) { delegate_.set(d); }
  const std::vector<remotekeys::KeyRow>& keyTable() const override;
  QString eventKind() const override { return QStringLiteral("stb"); }
  void sendIrData(const std::optional<IrTimingList>& list) override;

  // The accessors pass plain strings to key(), so a misspelt name still compiles and shows up only
  // at run time.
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

  static double popoverHeight(remotekeys::ScreenClass c);

 private:
  platform::core::WeakDelegate<HMSTBNumberVCDelegate> delegate_;
};
