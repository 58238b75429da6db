#include "HMSafeCollections.h"

#include <gtest/gtest.h>

#include "HMCrypto.h"
#include "TestSupport.h"

using namespace HMCollection;

TEST(HMSafeCollections, InsertAndSubscriptClampIndexesAndSkipMissingObjects) {
  const QVariantList abc{"a", "b", "c"};
  const QVariant placeholder = QVariant::fromValue(nullptr);
  const struct {
    const char* what;
    bool insert;  // else set by subscript
    QVariant object;
    qint64 index;
    QVariantList expected;
  } cases[] = {
      {"insert past the end appends", true, "x", 7, {"a", "b", "c", "x"}},
      {"insert at -1 appends", true, "x", -1, {"a", "b", "c", "x"}},
      {"insert in the middle", true, "x", 1, {"a", "x", "b", "c"}},
      {"insert no object", true, QVariant(), 0, abc},
      {"insert the placeholder", true, placeholder, 0, abc},
      {"set at the count appends", false, "x", 3, {"a", "b", "c", "x"}},
      {"set past the end appends", false, "x", 9, {"a", "b", "c", "x"}},
      {"set at -1 appends", false, "x", -1, {"a", "b", "c", "x"}},
      {"set inside replaces", false, "x", 1, {"a", "x", "c"}},
      {"set no object", false, QVariant(), 1, abc},
      {"set the placeholder", false, placeholder, 1, {"a", placeholder, "c"}},
  };
  for (const auto& c : cases) {
    QVariantList l = abc;
    if (c.insert) {
      safeInserObject_atIndex(l, c.object, c.index);
    } else {
      safeSetObject_atIndexedSubscript(l, c.object, c.index);
    }
    EXPECT_EQ(l, c.expected) << c.what;
  }
}

TEST(HMSafeCollections, ReadsAddsAndDictionaries) {
  QVariantList l{"a", "b", "c"};
  EXPECT_FALSE(safeObjectAtIndex(l, -1).isValid());
  EXPECT_FALSE(safeObjectAtIndex(l, 3).isValid());
  EXPECT_EQ(safeObjectAtIndex(l, 2), "c");
  EXPECT_TRUE(safeObjectAtIndex(QJsonArray{1, 2}, 5).isUndefined());
  safeAddObject(l, QVariant());
  EXPECT_EQ(l.size(), 3);

  QJsonObject msg;
  safeSetObject_forKey(msg, QJsonValue(QJsonValue::Undefined), "a");
  safeSetObject_forKey(msg, 1, QString());
  safeSetObject_forKey(msg, 2, "b");
  EXPECT_EQ(msg, (QJsonObject{{"b", 2}}));
  QJsonArray arr{1};
  safeInserObject_atIndex(arr, QJsonValue::Null, 0);
  safeInserObject_atIndex(arr, 2, 99);
  EXPECT_EQ(arr, (QJsonArray{1, 2}));

  EXPECT_FALSE(safeDictionaryWithObject_forKey(QVariant(), "k").has_value());
  EXPECT_EQ(safeDictionaryWithObject_forKey(5, "k"), (QVariantMap{{"k", 5}}));
  EXPECT_TRUE(HMData::isEmpty(QByteArray()));
  EXPECT_FALSE(HMData::isEmpty(QByteArray("x")));
}
