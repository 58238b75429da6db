#pragma once
// Labels: plain or attributed text, colour, alignment, line count, and text measurement.
// A one-line label whose text is wider than the label cuts it at the end with "…"; a
// label of several lines wraps Latin text at word boundaries and CJK text anywhere, and a
// word wider than the label (an account number, an address) anywhere inside it.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QList>
#include <QSizeF>
#include <optional>

namespace platform::ui {

// Text with attributes over ranges (UTF-16 offsets). Later ranges win.
struct TextAttributes {
  std::optional<QFont> font;
  std::optional<QColor> foregroundColor;
  std::optional<QColor> backgroundColor;
  bool underline = false;
};

class AttributedString {
 public:
  struct Run {
    int start = 0;
    int length = 0;
    TextAttributes attributes;
  };
  AttributedString() = default;
  explicit AttributedString(const QString& text, const TextAttributes& attrs = {});
  const QString& string() const { return text_; }
  int length() const { return static_cast<int>(text_.size()); }
  const QList<Run>& runs() const { return runs_; }
  // Adds attributes over [start, start + length) (clipped to the text).
  void addAttributes(const TextAttributes& attrs, int start, int length);
  // The attributes in force at `index`, with `base` underneath.
  TextAttributes attributesAt(int index, const TextAttributes& base = {}) const;
  // The size the text needs within `maxSize`: one line unless `multiLine`; wider text is
  // cut to the width, taller text to the height (whole lines).
  QSizeF boundingSize(QSizeF maxSize, const QFont& defaultFont, bool multiLine = true) const;
  // HTML for a rich-text label.
  QString toHtml(const QFont& baseFont, const QColor& baseColor) const;

 private:
  QString text_;
  QList<Run> runs_;
};

class Label : public QLabel {
  Q_OBJECT
 public:
  explicit Label(QWidget* parent = nullptr);
  explicit Label(const QString& text, QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return plain_; }
  void setTextColor(const QColor& c);
  QColor textColor() const { return color_; }
  void setFont(const QFont& f);
  void setTextAlignment(Qt::Alignment a);
  Qt::Alignment textAlignment() const { return alignment() & Qt::AlignHorizontal_Mask; }
  // 0 means as many lines as needed (word wrap).
  void setNumberOfLines(int n);
  int numberOfLines() const { return lines_; }
  void setAttributedText(const AttributedString& s);
  AttributedString attributedText() const;

  QSizeF sizeThatFits(QSizeF size) const;
  void sizeToFit();
  // The text as it is drawn (cut with "…" when it does not fit on its one line).
  QString displayedText() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  friend struct LabelTestApi;
  bool hasAttributedText() const { return attributed_.has_value(); }

  QString plain_;
  QColor color_ = Qt::black;
  int lines_ = 1;
  std::optional<AttributedString> attributed_;
};

}  // namespace platform::ui
