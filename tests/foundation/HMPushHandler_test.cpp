/*
 * Checks how a push payload is reduced to one action with its value, and how the shared handler
 * keeps or announces payloads. The first test builds a new model for each payload, so its cases do
 * not affect one another. The second works on the one shared handler and depends on its order: it
 * looks at the untouched state, stores a launch payload, announces another one twice and at last
 * stores that one too.
 */
#include "HMPushHandler.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "platform/core/NotificationCenter.h"

namespace {

// Text that does not parse gives an empty object, so a typing error in a payload would behave like
// a payload with no known key.
QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }

}  // namespace

TEST(HMPushModel, KeysTakePrecedenceCustomOverGoSomeWhereOverUpdateOverArticle) {
  struct Case {
    const char* what;
    const char* payload;
    std::optional<qint64> action;
    std::optional<qint64> actionID;
    QString value;
    std::optional<QJsonObject> dic;
  };
  // QJsonObject compares by key and value, so the order of the keys does not matter here. In the
  // text expected for the dictionary form it does: Qt writes the keys sorted, args before target.
  const QJsonObject go{{"target", 6}, {"args", QJsonObject{{"page", "x"}}}};
  const std::vector<Case> cases = {
      {"nothing known", R"({"aps":{"alert":"hi"}})", 1, std::nullopt, QString(), std::nullopt},
      {"article", R"({"article_url":"http://c/1"})", 3, std::nullopt, "http://c/1", std::nullopt},
      {"update over article", R"({"article_url":"http://c/1","update":"http://u"})", 2,
       std::nullopt, "http://u", std::nullopt},
      {"goSomeWhere as a dictionary over update",
       R"({"update":"http://u","goSomeWhere":{"target":6,"args":{"page":"x"}}})", 4, std::nullopt,
       R"({"args":{"page":"x"},"target":6})", go},
      {"goSomeWhere as JSON text keeps the text as the value",
       R"({"goSomeWhere":"{\"target\":6,\"args\":{\"page\":\"x\"}}"})", 4, std::nullopt,
       R"({"target":6,"args":{"page":"x"}})", go},
      {"goSomeWhere text that is not JSON", R"({"goSomeWhere":"{oops"})", 4, std::nullopt, "{oops",
       std::nullopt},
      {"custom over everything",
       R"({"article_url":"http://c","update":"http://u","goSomeWhere":{"target":1},
           "custom":{"action":5,"action_id":1003,"url":"http://n/7"}})",
       5, 1003, "http://n/7", QJsonObject{{"target", 1}}},
      {"custom without action leaves no action", R"({"update":"http://u","custom":{"url":"v"}})",
       std::nullopt, std::nullopt, "v", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HMPushModel m(json(c.payload));
    EXPECT_EQ(m.pushAction(), c.action);
    EXPECT_EQ(m.pushActionID(), c.actionID);
    EXPECT_EQ(m.pushActionValue(), c.value);
    // QString's == takes a null and an empty string as equal, so only this line tells "no value"
    // from an empty one.
    EXPECT_EQ(m.pushActionValue().isNull(), c.value.isNull());
    EXPECT_EQ(m.pushActionDicValue(), c.dic);
  }
}

TEST(HMPushHandler, KeepsTheLaunchPayloadAndAnnouncesRunningOnes) {
  HMPushHandler& handler = HMPushHandler::sharedInstance();
  EXPECT_FALSE(handler.appLaunchedByNotification());
  EXPECT_FALSE(handler.pushModel().has_value());

  handler.applicationLaunchedByRemoteNotification(json(R"({"update":"http://u"})"));
  EXPECT_TRUE(handler.appLaunchedByNotification());
  // Stops the test here if no model is held, because the next line dereferences the optional.
  ASSERT_TRUE(handler.pushModel().has_value());
  EXPECT_EQ(handler.pushModel()->pushAction(), 2);

  QObject owner;
  std::vector<platform::core::Notification> seen;
  platform::core::NotificationCenter::defaultCenter().addObserver(
      &owner, NOTIFICATION_HANDLE_NOTIFICATION_APP_ON_ACTIVE,
      [&](const platform::core::Notification& n) { seen.push_back(n); });
  const QJsonObject payload = json(R"({"aps":{"alert":"Hello"},"article_url":"http://c/2"})");
  for (int state : {0, 2}) handler.handleRemoteNotification_withApplicationState(payload, state);
  // No events are processed before this, so both notifications must have been delivered inside the
  // two calls.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].object.toLongLong(), 0);
  EXPECT_EQ(seen[1].object.toLongLong(), 2);
  // The whole payload travels as a variant map, aps included, while the application state is the
  // notification's object.
  EXPECT_EQ(QJsonObject::fromVariantMap(seen[1].userInfo), payload);
  // Announcing does not replace the kept record; a later payload does.
  EXPECT_EQ(handler.pushModel()->pushAction(), 2);
  handler.applicationLaunchedByRemoteNotification(payload);
  EXPECT_EQ(handler.pushModel()->pushAction(), 3);
  EXPECT_EQ(handler.pushModel()->pushActionValue(), "http://c/2");
}
