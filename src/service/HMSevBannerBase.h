#pragma once
// The row views of the service tab, one per row of the layout document: HMSevBanner
// ("QXMultiEntryLine", equal tiles side by side), HMSevBanner2 ("QXFlowView", tiles
// placed by a position code), HMSevBanner3 ("QXSingleEntryLine") and HMSevBanner4
// ("QXSingleEntryLineMovie"), each showing the row's items that pass the version window.
// A tapped tile's action goes to the row's action block; red dots are view state only.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <functional>

#include "HMServerActionObj.h"
#include "HMSevHud.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

class HMSevBannerBase : public platform::ui::View {
  Q_OBJECT
 public:
  using ActionBlock = std::function<void(const HMServerActionObj& action)>;
  // Told the index of a tapped tile after its action went to the action block.
  using TileBlock = std::function<void(int index)>;

  // Whether an entry (a row or an item) passes the version window: its "start_version"
  // and "end_version" against this build's layout version (both absent: shown; one
  // absent: dropped).
  static bool isValidEntry(const QJsonObject& entry);
  static QList<QJsonObject> validItems(const QJsonArray& items);

  const QList<QJsonObject>& arrayData() const { return arrayData_; }
  QList<HMSevHud*> huds() const;
  HMSevHud* hudAtIndex(int index) const;

  void onActionBlock(ActionBlock block) { actionBlock_ = std::move(block); }
  void onTileTapped(TileBlock block) { tileBlock_ = std::move(block); }
  // Hands {"target", "args"} of `action` to the action block as an HMServerActionObj.
  void doneWithActionData(const QJsonObject& action);
  virtual void onHudClicked(HMSevHud* hud) = 0;

 protected:
  explicit HMSevBannerBase(QWidget* parent = nullptr);
  // initWithDatas: keeps the items that pass the version window, then makes the tiles.
  void initWithDatas(const QJsonArray& items);
  virtual void initViews() = 0;
  // Icon (the cached picture of "icon", the resource image of "placeholder" or of the
  // "icon" text until then), name and dynamic text of the item; the tap goes to
  // onHudClicked.
  void fillHud(HMSevHud* hud, const QJsonObject& item, int index);
  void setBadgeAtIndex(int index, bool shown);
  // A tile of a row with red dots: its item's action, then its dot hides, then its index
  // goes to the tile block.
  void tileTapped(HMSevHud* hud);
  // The action dictionary of the item at `index`; empty when there is none.
  QJsonObject actionAtIndex(int index) const;

  QList<QJsonObject> arrayData_;
  QList<QPointer<HMSevHud>> huds_;
  ActionBlock actionBlock_;
  TileBlock tileBlock_;
};

class HMSevBanner : public HMSevBannerBase {
  Q_OBJECT
 public:
  static constexpr int kHeight = 85;
  explicit HMSevBanner(const QJsonArray& items, QWidget* parent = nullptr);
  void showBadgeOnHudWiewAtIndex(int index) { setBadgeAtIndex(index, true); }
  void hideBadgeOnHudWiewAtIndex(int index) { setBadgeAtIndex(index, false); }
  // Draws no lines of its own.
  void addLine() {}
  void onHudClicked(HMSevHud* hud) override;

 protected:
  void initViews() override;
  void resizeEvent(QResizeEvent* e) override;
};

class HMSevBanner2 : public HMSevBannerBase {
  Q_OBJECT
 public:
  static constexpr int kUnit = 75;
  explicit HMSevBanner2(const QJsonArray& items, QWidget* parent = nullptr);
  // ceil(units / 2) x 75 over the items that pass the version window: 2 units for an
  // item whose "tag" is "big", 1 for any other.
  static qreal getSevBanner2HeightWith(const QJsonArray& items);
  // The tile's frame for the item at `index`: its "position" code (side, row, column and
  // height digits) when it is four digits with a column digit other than 0; else two
  // columns filled in order.
  static QRectF frameForItem(const QJsonObject& item, int index);
  // A 1-point-high line of the screen's width in RGB(189,190,193) at alpha 0.5.
  static platform::ui::Image getLineImage();
  void showBadgeOnHudWiewAtIndex(int index) { setBadgeAtIndex(index, true); }
  void hideBadgeOnHudWiewAtIndex(int index) { setBadgeAtIndex(index, false); }
  void onHudClicked(HMSevHud* hud) override;

 protected:
  void initViews() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QPointer<QWidget> middleLine_;
};

class HMSevBanner3 : public HMSevBannerBase {
  Q_OBJECT
 public:
  static constexpr int kHeight = 75;
  explicit HMSevBanner3(const QJsonArray& items, QWidget* parent = nullptr);
  void onHudClicked(HMSevHud* hud) override;

 protected:
  explicit HMSevBanner3(bool, QWidget* parent);  // for HMSevBanner4: builds nothing yet
  void initViews() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QPointer<QWidget> topLine_, bottomLine_;
};

class HMSevBanner4 : public HMSevBanner3 {
  Q_OBJECT
 public:
  explicit HMSevBanner4(const QJsonArray& items, QWidget* parent = nullptr);

 protected:
  void initViews() override;
};
