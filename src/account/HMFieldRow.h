#pragma once
// The text-field row of the account pages: white, a light-grey border 0.7 wide, left-
// aligned text that starts 10 in (an empty left view that is always shown). The login
// screen's rows centre their text instead and have no left view.

#include "platform/ui/TextInput.h"

class HMFieldRow : public platform::ui::TextField {
  Q_OBJECT
 public:
  enum class Style { Left, Centred };
  explicit HMFieldRow(const QString& placeholder, QWidget* parent = nullptr,
                      Style style = Style::Left);

 protected:
  void paintEvent(QPaintEvent* e) override;
};
