#pragma once
// Pages that outside data may open by name. The action table opens a page by class name
// only when the name was registered here (an allow list: a name from a server never
// makes anything else), and opens the catalogue category page of action 101 through the
// maker registered for it. The shell fills the registry at start-up; the lower modules
// register their own pages. A page may name properties that outside data may set by name
// (the action table's "paraNames" / "paraValues"); a name the page did not register is
// ignored. A service of the application context; main thread.

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

#include "HMServerActionObj.h"
#include "platform/ui/ViewController.h"

class HMPageRegistry {
 public:
  using PageMaker = std::function<platform::ui::ViewController*()>;
  // Sets one property on a page the matching maker made.
  using PropertySetter =
      std::function<void(platform::ui::ViewController* page, const QJsonValue& value)>;
  using PropertySetters = QMap<QString, PropertySetter>;
  using ArgsPageMaker = std::function<platform::ui::ViewController*(const QJsonObject& args)>;
  // Calls the script callback of the web page that asked for an action, with `args`.
  using ScriptCallback = std::function<void(const QJsonArray& args)>;
  using CallbackPageMaker = std::function<platform::ui::ViewController*(const QJsonObject& args,
                                                                        ScriptCallback callback)>;
  // `args` none: the action came without arguments (which some actions need).
  using AdActionRunner = std::function<void(platform::ui::ViewController* host, qint64 actionId,
                                            const std::optional<QJsonObject>& args)>;

  static HMPageRegistry& sharedInstance();

  void registerPage(const QString& className, PageMaker maker, PropertySetters setters = {});
  bool hasPage(const QString& className) const { return pages_.contains(className); }
  // A new page (the caller owns it) with `properties` set through its setters, names it
  // did not register skipped; none for a name that was not registered.
  platform::ui::ViewController* pageWithClassName(const QString& className,
                                                  const QJsonObject& properties = {}) const;
  // The names of the properties a page may have set.
  QStringList propertyNames(const QString& className) const;

  // A setter that takes text (null for a null value; other kinds are not applied).
  template <typename Page>
  static PropertySetter textProperty(void (Page::*setter)(const QString&)) {
    return [setter](platform::ui::ViewController* page, const QJsonValue& value) {
      auto* p = qobject_cast<Page*>(page);
      if (p && (value.isString() || value.isNull())) (p->*setter)(value.toString());
    };
  }
  // The same for a text the page shows (a title): cut as HMServerActionObj::displayText
  // cuts it.
  template <typename Page>
  static PropertySetter displayTextProperty(void (Page::*setter)(const QString&)) {
    return [setter](platform::ui::ViewController* page, const QJsonValue& value) {
      auto* p = qobject_cast<Page*>(page);
      if (p && (value.isString() || value.isNull()))
        (p->*setter)(HMServerActionObj::displayText(value.toString()));
    };
  }

  // A page that code (never outside data) makes from named arguments, such as the
  // booking pages a warranty card opens with its product's values.
  void registerArgsPage(const QString& className, ArgsPageMaker maker);
  bool hasArgsPage(const QString& className) const { return argsPages_.contains(className); }
  // A new page for the arguments; none for a name without such a maker.
  platform::ui::ViewController* pageWithClassName_args(const QString& className,
                                                       const QJsonObject& args) const;

  void registerActionPage(qint64 actionId, ArgsPageMaker maker);
  // A new page for the action's arguments; none for an action without a maker or
  // arguments its maker refuses.
  platform::ui::ViewController* pageForAction(qint64 actionId, const QJsonObject& args) const;

  // An action whose page reports back to the web page that asked for it.
  void registerCallbackActionPage(qint64 actionId, CallbackPageMaker maker);
  bool hasCallbackActionPage(qint64 actionId) const { return callbackPages_.contains(actionId); }
  // A new page for the action's arguments and the asking page's callback; none for an
  // action without such a maker.
  platform::ui::ViewController* pageForAction_callback(qint64 actionId, const QJsonObject& args,
                                                       ScriptCallback callback) const;

  // How a screen below the action table runs one of its actions (set by the shell).
  void setAdActionRunner(AdActionRunner runner) { runner_ = std::move(runner); }
  // Runs it; answers false when no runner is set.
  bool runAdAction(platform::ui::ViewController* host, qint64 actionId,
                   const std::optional<QJsonObject>& args) const;
  // The same for a web page: `args` may be absent (undefined), and `callback` reaches the
  // page that asked (action 7 calls it).
  using AdActionCallbackRunner =
      std::function<void(platform::ui::ViewController* host, qint64 actionId,
                         const QJsonValue& args, ScriptCallback callback)>;
  void setAdActionCallbackRunner(AdActionCallbackRunner runner) {
    callbackRunner_ = std::move(runner);
  }
  bool runAdAction_callback(platform::ui::ViewController* host, qint64 actionId,
                            const QJsonValue& args, ScriptCallback callback) const;

  // The small web page of a banner's "web" item (HMSevAdView): made by the web module,
  // which links the browser engine. None without a maker.
  using BannerWebPageMaker = std::function<QWidget*(const QUrl& url, QWidget* parent)>;
  void setBannerWebPageMaker(BannerWebPageMaker maker) { bannerWebMaker_ = std::move(maker); }
  QWidget* bannerWebPage(const QUrl& url, QWidget* parent) const {
    return bannerWebMaker_ ? bannerWebMaker_(url, parent) : nullptr;
  }

 private:
  struct Entry {
    PageMaker maker;
    PropertySetters setters;
  };
  QMap<QString, Entry> pages_;
  QMap<qint64, ArgsPageMaker> actionPages_;
  QMap<QString, ArgsPageMaker> argsPages_;
  QMap<qint64, CallbackPageMaker> callbackPages_;
  AdActionRunner runner_;
  AdActionCallbackRunner callbackRunner_;
  BannerWebPageMaker bannerWebMaker_;
};
