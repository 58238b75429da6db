#pragma once
// The bottom toolbar of a navigation stack's page: a bar 44 points high of plain-style
// text buttons (ToolbarItem) and flexible spaces that share the width between them.
// Setting the items replaces the row (animated: the row fades over 0.2 s). Main thread.

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace platform::ui {

class Button;

class ToolbarItem : public QObject {
  Q_OBJECT
 public:
  // A plain text item; `action` runs on a tap while enabled.
  ToolbarItem(const QString& title, std::function<void()> action, QObject* parent = nullptr);
  // A flexible space.
  static ToolbarItem* flexibleSpace(QObject* parent = nullptr);

  QString title() const { return title_; }
  bool isFlexibleSpace() const { return flexible_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  void trigger();
  // The item's button while it is on a bar.
  Button* button() const { return button_; }

 private:
  friend class Toolbar;
  ToolbarItem() = default;
  QString title_;
  std::function<void()> action_;
  bool flexible_ = false;
  bool enabled_ = true;
  QPointer<Button> button_;
};

class Toolbar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 44;
  static constexpr qint64 kFadeMs = 200;
  explicit Toolbar(QWidget* parent = nullptr);

  void setItems(const QList<ToolbarItem*>& items, bool animated);
  QList<ToolbarItem*> items() const;
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool t);
  void setTintColor(const QColor& c);
  // The titles of the row, a flexible space as "|".
  QStringList layoutTitles() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void relayout();
  QList<QPointer<ToolbarItem>> items_;
  bool translucent_ = true;
  QColor tint_ = QColor(0, 122, 255);
};

}  // namespace platform::ui
