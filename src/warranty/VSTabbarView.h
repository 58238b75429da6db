#pragma once
// One item of the module's own tab bar: a 22 × 22 icon with a small caption under it on
// a white tile. A tap anywhere on the tile tells the delegate (when it answers
// VSTabbardelegate) and then runs the block.

#include <QPointer>
#include <functional>

#include "VSBaseWidgets.h"
#include "platform/ui/Gesture.h"

class VSTabbarView;

// Optional: the item asks only a delegate that answers it.
class VSTabbardelegate {
 public:
  virtual ~VSTabbardelegate() = default;
  virtual void vs_TabbarSelect(VSTabbarView* item) = 0;
};

class VSTabbarView : public VSView {
  Q_OBJECT
 public:
  using Block = std::function<void()>;

  // The item with the caption, the icon and the block (none: a tap only tells the
  // delegate).
  VSTabbarView(const QString& text, const platform::ui::Image& image, Block block,
               QWidget* parent = nullptr);
  static VSTabbarView* initWithText_andImage_withBlock(const QString& text,
                                                       const platform::ui::Image& image,
                                                       Block block);

  VSImageView* icon() const { return icon_; }
  VSLabel* textlbl() const { return textlbl_; }
  VSView* tapArea() const { return tapArea_; }
  // Stored only: the icon and the caption keep what they were made with.
  platform::ui::Image image() const { return image_; }
  void setImage(const platform::ui::Image& image) { image_ = image; }
  QString text() const { return text_; }
  void setText(const QString& text) { text_ = text; }
  // Held weakly.
  void setDelegate(QObject* delegate) { delegate_ = delegate; }
  QObject* delegate() const { return delegate_; }
  const Block& block() const { return block_; }
  void setBlock(Block block) { block_ = std::move(block); }

  void tap();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  VSImageView* icon_;
  VSLabel* textlbl_;
  VSView* tapArea_;
  platform::ui::Image image_;
  QString text_;
  QPointer<QObject> delegate_;
  Block block_;
};
