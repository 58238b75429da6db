#include "platform/core/NewestAnswer.h"

#include <gtest/gtest.h>

#include <QString>
#include <optional>
#include <vector>

using platform::core::NewestAnswer;

// Three requests sent in order (1, 2, 3) end in the order and with the values of each
// row; what shows after each end is the value of the latest request that brought one,
// once no later request is still out.
TEST(NewestAnswer, TheLatestRequestWithAValueWinsWhateverOrderTheyEndIn) {
  struct End {
    int request;             // 1..3, in the order sent
    std::optional<int> value;  // none: failed, refused, or named none
    std::optional<int> shown;  // released now
  };
  const struct {
    const char* what;
    std::vector<End> ends;
  } cases[] = {
      {"in order: each waits for the later ones", {{1, 10, {}}, {2, 20, {}}, {3, 30, 30}}},
      {"newest first: the older are dropped", {{3, 30, 30}, {1, 10, {}}, {2, 20, {}}}},
      {"an older value waits for the newer ones", {{1, 10, {}}, {3, 30, 30}, {2, 20, {}}}},
      {"the newer fail: the older is released", {{1, 10, {}}, {2, {}, {}}, {3, {}, 10}}},
      {"held older replaced by a newer held", {{1, 10, {}}, {2, 20, {}}, {3, {}, 20}}},
      {"all fail", {{2, {}, {}}, {1, {}, {}}, {3, {}, {}}}},
      {"the last out brings one after a failure", {{3, {}, {}}, {2, 20, 20}, {1, 10, {}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewestAnswer<QString> newest;
    const quint64 tickets[] = {newest.begin(), newest.begin(), newest.begin()};
    for (const End& e : c.ends) {
      SCOPED_TRACE(e.request);
      const auto value = e.value ? std::optional<QString>(QString::number(*e.value)) : std::nullopt;
      const auto released = newest.end(tickets[e.request - 1], value, 7);
      ASSERT_EQ(released.has_value(), e.shown.has_value());
      if (!released) continue;
      EXPECT_EQ(released->value, QString::number(*e.shown));
      EXPECT_EQ(released->session, 7u);
    }
  }
}

// A request ends once: a second end of the same ticket changes nothing.
TEST(NewestAnswer, ASecondEndOfARequestIsIgnored) {
  NewestAnswer<int> newest;
  const quint64 first = newest.begin(), second = newest.begin();
  EXPECT_FALSE(newest.end(first, 1, 0));
  EXPECT_FALSE(newest.end(first, std::nullopt, 0));
  const auto released = newest.end(second, std::nullopt, 0);
  ASSERT_TRUE(released);
  EXPECT_EQ(released->value, 1);
  EXPECT_FALSE(newest.end(second, 2, 0));
}
