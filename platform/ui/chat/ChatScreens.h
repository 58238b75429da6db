#pragma once
// The chat screens' base and helpers:
// - ChatRefreshTableViewController: a screen holding a plain table that fills its view
//   (layoutViews() places it otherwise), the row array (dataArray: time rows and message
//   rows), a pull-down header while showRefreshHeader is on, which runs
//   tableViewDidTriggerHeaderRefresh(), and tableViewDidFinishTriggerHeader(), which on
//   the main queue reloads the table when asked and ends the header's refreshing. It is
//   the table's data source and delegate: one section of the rows, time rows as
//   ChatTimeCell (timeCellHeight), message rows as the default ChatMessageCell with the
//   screen as the cell's delegate; subclasses override any of it.
// - ChatVoiceReader: which voice message is playing (the device manager plays it).
// - ChatLocationViewController: a coordinate on the map view with a mark.
// - ChatHud: the progress overlay with a text over a view, and the text hint.
// - ChatImageBrowser: pictures in the photo browser.

#include <QImage>
#include <QList>
#include <QPointer>
#include <functional>

#include "platform/kits/MapGeometry.h"
#include "platform/ui/Refresh.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/chat/ChatCells.h"
#include "platform/ui/chat/ChatMessageModel.h"

namespace platform::ui {

class MapView;
class PhotoBrowser;
class ProgressHud;

class ChatRefreshTableViewController : public ViewController,
                                       public TableViewDataSource,
                                       public TableViewDelegate,
                                       public ChatMessageCellDelegate {
  Q_OBJECT
 public:
  explicit ChatRefreshTableViewController(QObject* parent = nullptr);
  ~ChatRefreshTableViewController() override;

  TableView* tableView();
  // The rows, in the table's order.
  QList<ChatRow> dataArray;
  qreal timeCellHeight = 30;
  // The table's top inset, set as the view is made: the rows start below a translucent
  // navigation bar (0 for a screen without one).
  qreal tableTopInset = 64;

  bool showRefreshHeader() const { return showHeader_; }
  void setShowRefreshHeader(bool show);
  RefreshHeader* refreshHeader() const { return header_; }
  // The header's block: loads more (subclasses).
  virtual void tableViewDidTriggerHeaderRefresh() {}
  // On the main queue: reloads the table when `reload` is set, ends the header's
  // refreshing. Nothing happens once the screen is gone.
  void tableViewDidFinishTriggerHeader(bool reload);

  // Rows.
  int numberOfRowsInSection(TableView& t, int section) override;
  TableViewCell* cellForRowAtIndexPath(TableView& t, IndexPath p) override;
  qreal heightForRowAtIndexPath(TableView& t, IndexPath p) override;

 protected:
  void loadView() override;
  // Places the table (filling the view by default); runs whenever the view's size changes.
  virtual void layoutViews();

 private:
  QPointer<TableView> table_;
  QPointer<RefreshHeader> header_;
  bool showHeader_ = false;
};

class ChatVoiceReader {
 public:
  static ChatVoiceReader& shared();
  // Prepares a voice message for playing. Answers true when it should play now: it was
  // not the one playing (it is marked playing and played; the one playing before is
  // marked stopped). Answers false when it was the one playing (it is marked stopped) or
  // is no voice message. `changed` hears of each model whose marks changed.
  using Changed = std::function<void(const ChatMessageModelPtr& model)>;
  bool prepareMessageAudioModel(const ChatMessageModelPtr& model, const Changed& changed);
  // Marks a model stopped (when it is the one playing, nothing plays any more).
  void stopMessageAudioModel(const ChatMessageModelPtr& model);
  ChatMessageModelPtr playingModel() const { return playing_; }

 private:
  ChatMessageModelPtr playing_;
};

class ChatLocationViewController : public ViewController {
  Q_OBJECT
 public:
  explicit ChatLocationViewController(const kits::GeoPosition& location,
                                      const QString& address = {}, QObject* parent = nullptr);
  kits::GeoPosition location() const { return location_; }
  QString address() const { return address_; }
  MapView* mapView();

 protected:
  void loadView() override;

 private:
  kits::GeoPosition location_;
  QString address_;
  QPointer<MapView> map_;
};

class ChatHud {
 public:
  // A progress overlay with a spinner and `text` over `view`, until hideHud(view).
  static ProgressHud* showHudInView(QWidget* view, const QString& text);
  static void hideHud(QWidget* view);
  // A text hint on the key window for kHintMs, kHintBelowCentre points below the centre
  // and `yOffset` further down; touches pass through it.
  static constexpr qint64 kHintMs = 2000;
  static constexpr qreal kHintBelowCentre = 180;
  static ProgressHud* showHint(const QString& text, qreal yOffset = 0);
};

class ChatImageBrowser {
 public:
  // Shows the pictures full screen from `index` (a tap closes them).
  static PhotoBrowser* showImages(const QList<QImage>& images, int index = 0);
};

}  // namespace platform::ui
