#pragma once
// The live suggestion list of the video search: one 40-point row per suggested title; a
// tap hands the title to the delegate. Memory only; each answer replaces the list.

#include <QStringList>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/TableView.h"

class ZEVSearchRecordViewDelegate {
 public:
  virtual ~ZEVSearchRecordViewDelegate() = default;
  virtual void ZEVSearchRecordSelected(const QString& text) { Q_UNUSED(text); }
};

class ZEVSearchRecordView : public platform::ui::TableView,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 40;
  // initWithFrame: (0, 0, screen width, 0).
  explicit ZEVSearchRecordView(int screenWidth, QWidget* parent = nullptr);

  void setRecordDelegate(ZEVSearchRecordViewDelegate* d) { recordDelegate_.set(d); }
  const QStringList& dataSource() const { return dataSource_; }
  void ZEVSearchReloadRecordView(const std::optional<QStringList>& list);
  // Hides an empty list; otherwise reloads and shows it, 40 points a row, at most the
  // screen height less 94.
  void ZEVSearchReloadRecordViewFrame(int screenHeight);

  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 private:
  platform::core::WeakDelegate<ZEVSearchRecordViewDelegate> recordDelegate_;
  QStringList dataSource_;
};
