#pragma once
// The platform's spinner: twelve spokes turning on the platform clock, grey or white,
// 20 points (40 for the large white style); hidden while stopped unless told otherwise.

#include <QWidget>

#include "platform/core/Clock.h"

namespace platform::ui {

class ActivityIndicatorView : public QWidget {
  Q_OBJECT
 public:
  enum class Style { WhiteLarge, White, Gray };
  explicit ActivityIndicatorView(Style style = Style::White, QWidget* parent = nullptr);

  Style style() const { return style_; }
  void setStyle(Style s);
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return timer_.isActive(); }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);
  QSize sizeHint() const override;

  static constexpr qint64 kStepMs = 1000 / 12;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  Style style_;
  bool hidesWhenStopped_ = true;
  int step_ = 0;
  core::Timer timer_;
};

}  // namespace platform::ui
