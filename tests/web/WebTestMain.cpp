// The browser engine of the web tests: started as prepareWebEngine starts it in the app
// (sandbox off when running as root, with the warning), rendering in software, and with
// every address but the loopback ones sent to a proxy that refuses, so no page of a test
// reaches beyond this machine.

#include <QLoggingCategory>

#include "TestSupport.h"
#include "platform/web/WebEngine.h"

namespace {

hc::test::BeforeApplication prepareEngine([] {
  platform::web::prepareWebEngine(
      {QStringLiteral("--disable-gpu"), QStringLiteral("--proxy-server=http://127.0.0.1:9")});
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
});

}  // namespace
