/*
 * Checks two families of forgiving collection functions and the method table that puts one of them
 * in front of the plain operations. The safe functions clamp an index or skip a missing object;
 * the swizzle functions drop a bad argument silently. The latter are first called directly and
 * then through table entries looked up by class and method name. The table is a shared instance
 * whose entries swizzleAll exchanges, so the plain entry has to be tried before that call and the
 * guarded one after it.
 */
#include "HMSafeCollections.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <functional>

#include "HMCrypto.h"
#include "TestSupport.h"

using namespace HMCollection;

// Both kinds of write turn an index outside the list into an append, -1 included: with three
// elements, inserting x at 7 gives a, b, c, x. They part on the placeholder, which an insertion
// skips and a subscript write stores.
TEST(HMSafeCollections, InsertAndSubscriptClampIndexesAndSkipMissingObjects) {
  const QVariantList abc{"a", "b", "c"};
  // A valid QVariant that holds a null pointer, unlike QVariant(), which is invalid. The two must
  // not be confused: a subscript write keeps the first and ignores the second.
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
    // Each case starts from its own copy; the list detaches on the first write, so abc stays as it
    // is.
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
  // With three elements 2 is the last readable index; 3 and -1 both answer with an invalid
  // QVariant.
  EXPECT_FALSE(safeObjectAtIndex(l, 3).isValid());
  EXPECT_EQ(safeObjectAtIndex(l, 2), "c");
  // The JSON form reports a missing element as Undefined and not as Null, which an array can
  // really contain.
  EXPECT_TRUE(safeObjectAtIndex(QJsonArray{1, 2}, 5).isUndefined());
  safeAddObject(l, QVariant());
  EXPECT_EQ(l.size(), 3);

  QJsonObject msg;
  // An Undefined value and a null key each drop the entry, so only b is left in msg.
  safeSetObject_forKey(msg, QJsonValue(QJsonValue::Undefined), "a");
  safeSetObject_forKey(msg, 1, QString());
  safeSetObject_forKey(msg, 2, "b");
  EXPECT_EQ(msg, (QJsonObject{{"b", 2}}));
  QJsonArray arr{1};
  // A JSON null counts as no object and is skipped. The array still holds just 1 when 2 arrives
  // with index 99, which is clamped to the end.
  safeInserObject_atIndex(arr, QJsonValue::Null, 0);
  safeInserObject_atIndex(arr, 2, 99);
  EXPECT_EQ(arr, (QJsonArray{1, 2}));

  // No object gives no dictionary at all, not an empty one.
  EXPECT_FALSE(safeDictionaryWithObject_forKey(QVariant(), "k").has_value());
  EXPECT_EQ(safeDictionaryWithObject_forKey(5, "k"), (QVariantMap{{"k", 5}}));
  EXPECT_TRUE(HMData::isEmpty(QByteArray()));
  EXPECT_FALSE(HMData::isEmpty(QByteArray("x")));
}

// The guards drop what the plain operation would refuse, without a word; what passes
// goes through the plain operation. The index guards read a 32-bit index.
TEST(HMSafeCollections, GuardsDropBadArgumentsAndPassTheRest) {
  const QVariantList abc{"a", "b", "c"};
  const QVariant none;
  // This is 4294967297, far past the end, but its low 32 bits are 1. A guard that reads 32 bits
  // therefore acts on element 1: the read answers b and the removal leaves a, c.
  const qint64 wrapsToOne = (qint64(1) << 32) + 1;
  struct ListCase {
    const char* what;
    // Calls that only change the list return an invalid QVariant, so that reads and changes fit
    // one table; their expected answer is none.
    std::function<QVariant(QVariantList&)> call;
    QVariant answer;
    QVariantList after;
  } lists[] = {
      {"read in range", [](QVariantList& l) { return swizzleObjectAtIndex(l, 2); }, "c", abc},
      {"read past the end", [](QVariantList& l) { return swizzleObjectAtIndex(l, 5); }, none, abc},
      {"read below 0", [](QVariantList& l) { return swizzleObjectAtIndex(l, -1); }, none, abc},
      {"read 2^32 + 1", [&](QVariantList& l) { return swizzleObjectAtIndex(l, wrapsToOne); }, "b",
       abc},
      {"remove in range",
       [](QVariantList& l) {
         swizzleRemoveObjectAtIndex(l, 0);
         return QVariant();
       },
       none,
       {"b", "c"}},
      {"remove past the end",
       [](QVariantList& l) {
         swizzleRemoveObjectAtIndex(l, 3);
         return QVariant();
       },
       none, abc},
      {"remove 2^32 + 1",
       [&](QVariantList& l) {
         swizzleRemoveObjectAtIndex(l, wrapsToOne);
         return QVariant();
       },
       none,
       {"a", "c"}},
      {"insert no object",
       [](QVariantList& l) {
         swizzleInsertObject_atIndex(l, QVariant(), 0);
         return QVariant();
       },
       none, abc},
      {"insert",
       [](QVariantList& l) {
         swizzleInsertObject_atIndex(l, "x", 1);
         return QVariant();
       },
       none,
       {"a", "x", "b", "c"}},
      {"append no object",
       [](QVariantList& l) {
         swizzleAddObject(l, QVariant());
         return QVariant();
       },
       none, abc},
      {"append",
       [](QVariantList& l) {
         swizzleAddObject(l, "d");
         return QVariant();
       },
       none,
       {"a", "b", "c", "d"}},
  };
  for (auto& c : lists) {
    SCOPED_TRACE(c.what);
    QVariantList l = abc;
    // Google Test allows one capture of stderr at a time, so every round must end its own with
    // GetCapturedStderr before the next begins.
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.call(l), c.answer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a guard logs nothing";
    EXPECT_EQ(l, c.after);
  }

  QVariantMap map{{"k", 1}};
  // A missing object, a null key on writing and a null key on removal: each leaves the map with k
  // alone.
  swizzleSetObject_forKey(map, QVariant(), "k2");
  swizzleSetObject_forKey(map, 2, QString());
  swizzleRemoveObjectForKey(map, QString());
  EXPECT_EQ(map, (QVariantMap{{"k", 1}}));
  swizzleSetObject_forKey(map, 2, "k2");
  swizzleRemoveObjectForKey(map, "k");
  EXPECT_EQ(map, (QVariantMap{{"k2", 2}}));

  QWidget view;
  QObject notAView;
  // Allocated on the heap and not deleted here, because view becomes its Qt parent below and
  // deletes it when view is destroyed.
  auto* child = new QWidget;
  // Three refusals in a row: the view itself, a null pointer and a QObject that is no widget. The
  // parent stays null and the list of children empty, so none left a half-made link.
  swizzleAddSubView(&view, &view);
  swizzleAddSubView(&view, nullptr);
  swizzleAddSubView(&view, &notAView);
  EXPECT_EQ(view.parentWidget(), nullptr);
  EXPECT_TRUE(view.findChildren<QWidget*>().isEmpty());
  swizzleAddSubView(&view, child);
  EXPECT_EQ(child->parentWidget(), &view);
}

// Installed in the method table, the guards answer in place of the operations of the
// classes swizzleAll names, and only there: the superclass keeps its own operation, and
// the insertion guard passes a bad index on to the plain insertion, which refuses it.
TEST(HMSafeCollections, SwizzleAllPutsTheGuardsInPlaceOfTheTablesOperations) {
  auto& table = HMMethodTable::sharedInstance();
  using Read = QVariant(const QVariantList&, qint64);
  using InsertAt = void(QVariantList&, const QVariant&, qint64);
  using AddSubview = void(QWidget*, QObject*);
  const QVariantList abc{"a", "b", "c"};
  // What a call logs.
  auto logOf = [](const std::function<void()>& call) {
    // Calls of logOf cannot be nested, since the capture is global to the process.
    testing::internal::CaptureStderr();
    call();
    return testing::internal::GetCapturedStderr();
  };
  // The name is looked up anew on every call, so the same lambda reaches the plain read before
  // swizzleAll and the guard after it.
  auto read = [&](const char* cls) { return table.method<Read>(cls, "objectAtIndex"); };

  ASSERT_TRUE(read("__NSArrayM"));
  // The plain read also answers with an invalid value; only the word "refused" in the log tells it
  // from the guard.
  EXPECT_NE(logOf([&] { EXPECT_FALSE(read("__NSArrayM")(abc, 5).isValid()); }).find("refused"),
            std::string::npos);

  EXPECT_TRUE(table.swizzleAll());
  for (const char* cls : {"__NSArrayI", "__NSArrayM"}) {
    SCOPED_TRACE(cls);
    EXPECT_EQ(logOf([&] { EXPECT_FALSE(read(cls)(abc, 5).isValid()); }), "");
    // The guard's 32-bit index turns 2^32 + 1 into 1, hence b.
    EXPECT_EQ(read(cls)(abc, (qint64(1) << 32) + 1), "b");
  }
  EXPECT_NE(logOf([&] { read("NSArray")(abc, 5); }).find("refused"), std::string::npos)
      << "the superclass keeps its operation";

  QVariantList list = abc;
  const auto insert = table.method<InsertAt>("__NSArrayM", "insertObject_atIndex");
  // The guard stops the missing object, so the plain insertion never gets to log it. With x at 9
  // the object is present and the plain insertion does the refusing; unlike
  // safeInserObject_atIndex, nothing is clamped and the list stays at three elements.
  EXPECT_EQ(logOf([&] { insert(list, QVariant(), 0); }), "");
  EXPECT_NE(logOf([&] { insert(list, "x", 9); }).find("refused"), std::string::npos);
  EXPECT_EQ(list, abc);

  QWidget view;
  EXPECT_EQ(logOf([&] { table.method<AddSubview>("UIView", "addSubview")(&view, &view); }), "");
  // The guards' own names now reach the plain operations.
  EXPECT_NE(logOf([&] {
              // The same index 5 was silent under objectAtIndex. A logged refusal under the
              // guard's name shows that the exchange swapped the two entries and did not overwrite
              // one.
              table.method<Read>("__NSArrayM", "swizzleObjectAtIndex")(abc, 5);
            }).find("refused"),
            std::string::npos);
}

TEST(HMSafeCollections, AnExchangeOfAnOperationNotFoundFailsAndSaysWhich) {
  auto& table = HMMethodTable::sharedInstance();
  // One case has an unknown original and one an unknown alternate. The last asks UIWindow for
  // addSubview, which the table has for UIView: an entry of another class is not used in its
  // place.
  struct Case {
    const char* cls;
    const char* original;
    const char* alternate;
    const char* description;
  } cases[] = {
      {"__NSArrayM", "count", "swizzleAddObject",
       "NSObject(LCSwizzle)::swizzleMethod_withMethod_error: original method count not found "
       "for class __NSArrayM"},
      {"__NSArrayM", "addObject", "guardedAdd",
       "NSObject(LCSwizzle)::swizzleMethod_withMethod_error: alternate method guardedAdd not "
       "found for class __NSArrayM"},
      {"UIWindow", "addSubview", "swizzleAddSubView",
       "NSObject(LCSwizzle)::swizzleMethod_withMethod_error: original method addSubview not "
       "found for class UIWindow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // New for each case, so a domain or text left from the case before cannot satisfy the checks.
    HMMethodTable::Error error;
    EXPECT_FALSE(table.swizzleMethod_withMethod_error(c.cls, c.original, c.alternate, &error));
    EXPECT_EQ(error.domain, "NSCocoaErrorDomain");
    EXPECT_EQ(error.code, -1);
    EXPECT_EQ(error.localizedDescription, c.description);
    // The error pointer is optional; the result alone reports the failure.
    EXPECT_FALSE(table.swizzleMethod_withMethod_error(c.cls, c.original, c.alternate));
  }
  // The table is as it was: the array still appends through its own operation.
  QVariantList list;
  // In the second case above addObject was found and only the alternate was missing. An exchange
  // done by half would show here.
  table.method<void(QVariantList&, const QVariant&)>("__NSArrayM", "addObject")(list, "a");
  EXPECT_EQ(list, QVariantList{"a"});
}
