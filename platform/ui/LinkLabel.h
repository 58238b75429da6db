#pragma once
// A label of several lines that finds the web links in its text (addresses that start
// with "http://", "https://" or "www."), draws them underlined in the link colour and
// reports the one a tap lands on. Lines wrap at word boundaries, or after any character
// when `setLineBreakByCharacter` is on. The label's height is the caller's: it asks
// `sizeThatFits` for the height of the text at a width.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <optional>

class QTextDocument;

namespace platform::ui {

class LinkLabel : public QWidget {
  Q_OBJECT
 public:
  // One link of the text: UTF-16 offsets of the characters shown, and the address it
  // opens (a "www." link opens over http).
  struct Link {
    int start = 0;
    int length = 0;
    QUrl url;
    bool operator==(const Link&) const = default;
  };
  // Links longer than this are not links (nothing real is that long).
  static constexpr int kMaxLinkLength = 2048;
  // A press that moves farther than this before it lifts is a drag, not a tap.
  static constexpr int kTapSlop = 10;

  explicit LinkLabel(QWidget* parent = nullptr);
  ~LinkLabel() override;

  void setText(const QString& text);
  QString text() const { return text_; }
  void setFont(const QFont& font);
  void setTextColor(const QColor& c);
  QColor textColor() const { return textColor_; }
  void setLinkColor(const QColor& c);
  QColor linkColor() const { return linkColor_; }
  // Off: the text is shown as it stands, without links.
  void setDetectsLinks(bool on);
  bool detectsLinks() const { return detects_; }
  void setLineBreakByCharacter(bool on);
  bool lineBreakByCharacter() const { return byCharacter_; }

  // The links shown (none while detection is off).
  const QList<Link>& links() const { return links_; }
  // The web links of `text`, in order; trailing punctuation is not part of a link.
  static QList<Link> detectLinks(const QString& text);

  // The size the text takes at `width` (height grows with the lines).
  QSizeF sizeThatFits(qreal width) const;
  // The link under `point` (label coordinates), if any.
  std::optional<Link> linkAt(QPointF point) const;

 signals:
  void linkTapped(const QUrl& url);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void rebuild();
  QString text_;
  QColor textColor_ = Qt::black;
  QColor linkColor_ = QColor(0, 122, 255);
  bool detects_ = true;
  bool byCharacter_ = false;
  QList<Link> links_;
  std::unique_ptr<QTextDocument> doc_;
  std::optional<Link> pressed_;
  QPointF pressAt_;
};

}  // namespace platform::ui
