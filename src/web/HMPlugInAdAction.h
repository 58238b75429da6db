#pragma once
// Runs one entry of the ad action table (open a page, a tab, a screen …) on its host
// screen's navigation stack. STAND-IN until the action table is built: every action is
// logged and kept in the context's list of actions run; of the table only action 2 (the
// accessory shops), action 6 (a page by "clzName", from HMPageRegistry's allow list, with
// the properties that "paraNames" and "paraValues" give), action 7 (the prize delivery
// address page for "orderId", reporting back through the asking page's script callback),
// action 8 (the points mall), action 101 (a catalogue category) and action 201 (the red-packet
// page) open anything yet.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/ui/ViewController.h"

class HMPlugInAdAction {
 public:
  // initWithViewController
  explicit HMPlugInAdAction(platform::ui::ViewController* host);

  void onAdActionWithId_args(qint64 actionId, const QJsonObject& args);
  void onAdActionWithId_args_jsCallBack(qint64 actionId, const QJsonValue& args,
                                        const QString& jsCallBack);
  platform::ui::ViewController* viewController() const { return host_; }
  // How the host reaches the script functions of the web page that asks for actions (its
  // bridge's callPageFunction); without one, a page's callback goes nowhere.
  using PageFunctionCaller = std::function<bool(const QString& name, const QJsonArray& args)>;
  void setPageFunctionCaller(PageFunctionCaller caller) { pageFunctionCaller_ = std::move(caller); }

 private:
  friend struct HMPlugInAdActionTestApi;
  struct Ran {
    qint64 actionId;
    QJsonValue args;
    QString jsCallBack;
    QPointer<platform::ui::ViewController> host;
  };
  static QList<Ran>& ranActions();
  void record(qint64 actionId, const QJsonValue& args, const QString& jsCallBack);
  void openRegisteredPage(qint64 actionId, const QJsonObject& args,
                          const QString& jsCallBack = QString());
  // Action 6's properties: "paraNames" and "paraValues", two non-empty lists of the same
  // length, paired by position; anything else sets nothing.
  static QJsonObject pageProperties(const QJsonObject& args);
  QPointer<platform::ui::ViewController> host_;
  PageFunctionCaller pageFunctionCaller_;
};
