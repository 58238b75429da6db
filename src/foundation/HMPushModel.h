#pragma once
// The record one push payload becomes: what the main screen opens for it.
//
// Payload keys, later ones overriding earlier ones: "article_url" (action 3, community
// page), "update" (action 2), "goSomeWhere" (action 4: a dictionary, or the JSON text of
// one, with "target" and "args"), "custom" ({"action", "action_id", "url"}). So "custom"
// wins over every other key, and "goSomeWhere" over "update" and "article_url".

#include <QJsonObject>
#include <QString>
#include <optional>

class HMPushModel {
 public:
  HMPushModel() = default;
  explicit HMPushModel(const QJsonObject& payload) { initWithDictionary(payload); }
  void initWithDictionary(const QJsonObject& payload);

  // 1 none (default), 2 update, 3 community page, 4 action-table entry, 5 notice; none
  // when a "custom" entry names no action.
  std::optional<qint64> pushAction() const { return pushAction_; }
  void setPushAction(std::optional<qint64> v) { pushAction_ = v; }
  // The sub-id of action 5: 1002 mine tab, 1003 and 1004 service tab.
  std::optional<qint64> pushActionID() const { return pushActionID_; }
  void setPushActionID(std::optional<qint64> v) { pushActionID_ = v; }
  // The address or value of the action (a "goSomeWhere" dictionary as its JSON text);
  // null for none.
  QString pushActionValue() const { return pushActionValue_; }
  void setPushActionValue(const QString& v) { pushActionValue_ = v; }
  // The action-table entry of action 4; none when the text was not a JSON object.
  std::optional<QJsonObject> pushActionDicValue() const { return pushActionDicValue_; }
  void setPushActionDicValue(const std::optional<QJsonObject>& v) { pushActionDicValue_ = v; }

 private:
  std::optional<qint64> pushAction_ = 1;
  std::optional<qint64> pushActionID_;
  QString pushActionValue_;
  std::optional<QJsonObject> pushActionDicValue_;
};
