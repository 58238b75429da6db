#pragma once
// Heights of cells whose views are placed from the top down, each by its neighbours: the
// cell names its lowest view and the margin under it, and its height is that view's
// bottom plus the margin. A table asks the height of a row from one template cell per
// cell class, given the row's record and the content width, so rows of any content size
// themselves without a cell on screen.
//
//   class MyCell : public TableViewCell, public LowestViewCell { ... };
//   TemplateCellHeight<MyCell> heights([] { return new MyCell(id); });
//   qreal h = heights.heightForWidth(width, [&](MyCell& c) { c.setModel(record); });

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace platform::ui {

class LowestViewCell {
 public:
  virtual ~LowestViewCell() = default;

  // Places the cell's views for a content width.
  virtual void layoutForWidth(qreal width) = 0;

  // The height follows `view` (inside `root`, the cell's content view): its bottom in
  // `root` plus `bottomMargin`.
  void setupAutoHeightWithBottomView(QWidget* root, QWidget* view, qreal bottomMargin);
  QWidget* bottomView() const { return bottom_; }
  qreal bottomMargin() const { return margin_; }
  // The lowest view's bottom plus the margin as laid out now (0 without a lowest view).
  qreal autoHeight() const;
  // Lays the cell out for `width` and answers its height.
  qreal autoHeightForWidth(qreal width);

 private:
  QPointer<QWidget> root_;
  QPointer<QWidget> bottom_;
  qreal margin_ = 0;
};

// One template cell of class `Cell`, never shown, that measures rows.
template <class Cell>
class TemplateCellHeight {
 public:
  explicit TemplateCellHeight(std::function<Cell*()> make) : make_(std::move(make)) {}

  // The height of the template cell holding what `configure` gives it, at `width`.
  qreal heightForWidth(qreal width, const std::function<void(Cell&)>& configure) {
    if (!cell_) cell_.reset(make_());
    if (configure) configure(*cell_);
    return cell_->autoHeightForWidth(width);
  }
  Cell* templateCell() const { return cell_.get(); }

 private:
  std::function<Cell*()> make_;
  std::unique_ptr<Cell> cell_;
};

}  // namespace platform::ui
