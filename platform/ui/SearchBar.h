#pragma once
// A search bar (a rounded field with a magnifier and a placeholder, and a cancel button
// while searching) and the display controller that lays a results list over the
// contents while a search is under way: a dimmed cover while the text is empty, the
// results once there is text, the contents again after cancel.

#include <QPointer>
#include <QWidget>

#include "platform/core/WeakDelegate.h"

namespace platform::ui {

class Button;
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class TextField;

class SearchBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 44;
  explicit SearchBar(QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& t);
  QString placeholder() const;
  void setPlaceholder(const QString& p);
  bool showsCancelButton() const { return showsCancel_; }
  void setShowsCancelButton(bool show);
  QColor barTintColor = QColor(201, 201, 206);
  TextField* textField() const { return field_; }
  Button* cancelButton() const { return cancel_; }
  // Room kept free at the bar's right while no cancel button shows, e.g. for the index
  // column of the list the bar heads (8 points by default).
  void setFieldRightInset(int inset);
  int fieldRightInset() const { return rightInset_; }

 signals:
  void textDidBeginEditing();
  void textDidChange(const QString& text);
  void textDidEndEditing();
  void searchButtonClicked();
  void cancelButtonClicked();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void layoutParts();
  TextField* field_;
  Button* cancel_;
  bool showsCancel_ = false;
  int rightInset_ = 8;
};

class SearchDisplayController;

class SearchDisplayDelegate {
 public:
  virtual ~SearchDisplayDelegate() = default;
  virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController& c) { Q_UNUSED(c); }
  virtual void searchDisplayControllerDidEndSearch(SearchDisplayController& c) { Q_UNUSED(c); }
  // Whether the results list reloads for the new text (default: yes).
  virtual bool shouldReloadTableForSearchString(SearchDisplayController& c, const QString& text) {
    Q_UNUSED(c);
    Q_UNUSED(text);
    return true;
  }
};

class SearchDisplayController : public QObject {
  Q_OBJECT
 public:
  // `contents` is the scroll view whose table header is `bar` (or which lies under the
  // bar); the results and the cover go over it, below the bar.
  SearchDisplayController(SearchBar* bar, TableView* contents, QObject* parent = nullptr);
  ~SearchDisplayController() override;

  SearchBar* searchBar() const { return bar_; }
  TableView* searchContentsTable() const { return contents_; }
  TableView* searchResultsTableView() const { return results_; }
  void setSearchResultsDataSource(TableViewDataSource* d);
  void setSearchResultsDelegate(TableViewDelegate* d);
  void setDelegate(SearchDisplayDelegate* d) { delegate_.set(d); }

  bool isActive() const { return active_; }
  void setActive(bool active);
  // The cover shown while the text is empty (for tests and taps).
  QWidget* dimmingView() const { return dim_; }

 private:
  void textChanged(const QString& text);
  void layoutOverlays();
  bool eventFilter(QObject* o, QEvent* e) override;
  QPointer<SearchBar> bar_;
  QPointer<TableView> contents_;
  QPointer<TableView> results_;
  QPointer<QWidget> dim_;
  core::WeakDelegate<SearchDisplayDelegate> delegate_;
  bool active_ = false;
};

}  // namespace platform::ui
