// A model list on PagedLoads, over a server of numbered rows in pages of three: for each
// way a user can cross refreshes and "more"s, every order in which the answers can come
// leaves the list a gap-free, repeat-free start of the server's rows after every answer.

#include "platform/core/PagedLoads.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <algorithm>
#include <memory>

using platform::core::PagedLoads;

namespace {

constexpr int kPage = 3;

QList<int> serverPage(int page) {
  QList<int> rows;
  for (int i = 0; i < kPage; ++i) rows << page * kPage + i;
  return rows;
}

// Rows 0 … n-1 of the server.
QList<int> serverStart(int pages) {
  QList<int> rows;
  for (int p = 0; p < pages; ++p) rows += serverPage(p);
  return rows;
}

struct ModelList {
  struct Out {
    PagedLoads::Ticket ticket;
    int page;
    bool refresh;
  };
  PagedLoads loads;
  QList<int> rows;
  int pages = 0;  // pages shown
  QList<Out> out;
  int refused = 0;

  void refresh() { out.append({loads.beginRefresh(), 0, true}); }
  void more() {
    // The page is read when the request is sent, from what the list shows then.
    const bool asked = loads.requestMore([this](const PagedLoads::Ticket& t) {
      out.append({t, pages, false});
    });
    if (!asked) ++refused;
  }
  void act(QChar c) {
    if (c == 'R') refresh();
    if (c == 'M') more();
  }
  // The answer of the request out at `index`.
  void answer(qsizetype index) {
    const Out o = out.takeAt(index);
    if (loads.isCurrent(o.ticket)) {
      if (o.refresh) {
        rows = serverPage(0);
        pages = 1;
      } else {
        rows += serverPage(o.page);
        ++pages;
      }
    }
    loads.answered(o.ticket);
  }
};

// Runs `script` (R: refresh, M: more, digits: the answer of the request out at that
// position) on a list that shows two pages.
std::unique_ptr<ModelList> replay(const QString& script) {
  auto list = std::make_unique<ModelList>();
  list->rows = serverStart(2);
  list->pages = 2;
  for (QChar c : script) {
    if (c.isDigit()) {
      list->answer(c.digitValue());
    } else {
      list->act(c);
    }
  }
  return list;
}

// Every script that `actions` (asked in this order, each at any point between answers)
// and the answers of what they sent can make, ending when nothing is out.
void everyOrder(const QString& actions, const QString& done, QStringList& scripts) {
  const auto list = replay(done);
  const qsizetype asked =
      std::count_if(done.begin(), done.end(), [](QChar c) { return !c.isDigit(); });
  bool branched = false;
  if (asked < actions.size()) {
    everyOrder(actions, done + actions[asked], scripts);
    branched = true;
  }
  for (qsizetype i = 0; i < list->out.size(); ++i) {
    everyOrder(actions, done + QString::number(i), scripts);
    branched = true;
  }
  if (!branched) scripts << done;
}

}  // namespace

TEST(PagedLoads, NoOrderOfAnswersLosesOrRepeatsARow) {
  const char* const cases[] = {
      "RM",    // a "more" during a refresh continues what the refresh showed
      "MR",    // a refresh during a "more": the more's page is dropped
      "RRM",   // two refreshes, then a "more"
      "MRM",   // the "more" abandoned, then asked again
      "MM",    // a second "more" is refused while the first is out
      "RMRM",  // a second refresh while the "more" waits
  };
  for (const char* actions : cases) {
    SCOPED_TRACE(actions);
    QStringList scripts;
    everyOrder(QString::fromLatin1(actions), {}, scripts);
    ASSERT_GT(scripts.size(), 1);
    for (const QString& script : scripts) {
      SCOPED_TRACE(script.toStdString());
      // After every step, the list is the start of the server's rows.
      for (qsizetype n = 0; n <= script.size(); ++n) {
        const auto list = replay(script.left(n));
        ASSERT_EQ(list->rows, serverStart(list->pages));
      }
      const auto list = replay(script);
      EXPECT_TRUE(list->out.isEmpty());
      EXPECT_FALSE(list->loads.refreshing());
      EXPECT_FALSE(list->loads.loadingMore());
    }
  }
}

TEST(PagedLoads, AMoreWaitsForTheRefreshAndReadsWhatItLeft) {
  ModelList list;
  list.rows = serverStart(4);
  list.pages = 4;
  list.refresh();
  list.more();
  // Nothing is sent beside the refresh.
  ASSERT_EQ(list.out.size(), 1);
  EXPECT_TRUE(list.loads.moreWaiting());
  list.more();
  EXPECT_EQ(list.refused, 1);
  // The refresh shows page 0; the waiting "more" then asks page 1, not page 4.
  list.answer(0);
  ASSERT_EQ(list.out.size(), 1);
  EXPECT_FALSE(list.out[0].refresh);
  EXPECT_EQ(list.out[0].page, 1);
  list.answer(0);
  EXPECT_EQ(list.rows, serverStart(2));

  // A failed refresh (answered, nothing applied) sends the waiting "more" too: it
  // continues the list still shown.
  list.refresh();
  list.more();
  const ModelList::Out failed = list.out.takeFirst();
  list.loads.answered(failed.ticket);
  ASSERT_EQ(list.out.size(), 1);
  EXPECT_EQ(list.out[0].page, 2);

  // reset drops everything out.
  list.loads.reset();
  EXPECT_FALSE(list.loads.isCurrent(list.out[0].ticket));
  EXPECT_FALSE(list.loads.loadingMore());
  EXPECT_TRUE(list.loads.requestMore([](const PagedLoads::Ticket&) {}));
}
