// Home Companion: starts the app in its phone-sized window.
//
//   --screenshot <file>   save a picture of the window once it is shown, then quit
//   --quit-after <ms>     quit after the given time
//   --shots <folder>      save a picture of each tab and of the left menu, then quit
//   --seed-user <file>    store a signed-in sample user whose token the file holds (local
//                         runs, the stand-in's --sample-token-file), then quit
//   --store-pay-keys <file>  store the payment secrets of a JSON file ({"merchantKey",
//                         "merchantInfoToken", "merchantInfoAesKey"}) in the keychain, then quit
//   --first-frame         quit once the window has painted its first frame (start-up bench)
//   --query-socket <path> answer whole-app tests on a local socket: the page in front and
//                         where a named control lies (platform/ui/QuerySocket.h)

#include <sys/stat.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>

#include "AppDelegate.h"
#include "AppServices.h"
#include "HMAppData.h"
#include "HMLaunchVC.h"
#include "HMMainVC.h"
#include "HMUserData.h"
#include "HMWXPaymentManager.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/kits/WeChatApi.h"
#include "platform/ui/QuerySocket.h"
#include "platform/ui/SlideMenu.h"
#include "platform/ui/Window.h"
#include "platform/web/WebEngine.h"

int main(int argc, char** argv) {
  // What the app writes (its home, databases and their journals, caches, the browser
  // engine's storage) is the user's alone, whoever makes the file.
  ::umask(077);
  // The browser engine reads its switches (and the sandbox choice) only at its start.
  platform::web::prepareWebEngine();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("HomeCompanion"));

  QCommandLineParser parser;
  parser.addHelpOption();
  QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                QStringLiteral("Save a picture of the window and quit."),
                                QStringLiteral("file"));
  QCommandLineOption quitAfter(QStringLiteral("quit-after"),
                               QStringLiteral("Quit after this many milliseconds."),
                               QStringLiteral("ms"));
  QCommandLineOption shots(QStringLiteral("shots"),
                           QStringLiteral("Save a picture of each tab and of the menu, then quit."),
                           QStringLiteral("folder"));
  parser.addOption(screenshot);
  parser.addOption(quitAfter);
  QCommandLineOption seedUser(
      QStringLiteral("seed-user"),
      QStringLiteral("Store a signed-in sample user with the token the file holds and quit."),
      QStringLiteral("token-file"));
  QCommandLineOption firstFrame(QStringLiteral("first-frame"),
                                QStringLiteral("Quit once the window has painted its first frame."));
  parser.addOption(shots);
  parser.addOption(seedUser);
  parser.addOption(firstFrame);
  QCommandLineOption storePayKeys(
      QStringLiteral("store-pay-keys"),
      QStringLiteral("Store the payment secrets of a JSON file in the keychain and quit."),
      QStringLiteral("file"));
  parser.addOption(storePayKeys);
  QCommandLineOption querySocket(QStringLiteral("query-socket"),
                                 QStringLiteral("Answer whole-app tests on this local socket."),
                                 QStringLiteral("path"));
  parser.addOption(querySocket);
  parser.addPositionalArgument(QStringLiteral("url"),
                               QStringLiteral("An address to open the app with, as another app "
                                              "would (e.g. a warranty card hand-over)."),
                               QStringLiteral("[url]"));
  parser.process(app);

  // Every process-wide service lives in this context, and goes with it at the end.
  platform::core::AppContext context;
  hc::app::buildServices(context);

  if (parser.isSet(seedUser)) {
    QFile tokenFile(parser.value(seedUser));
    const QString token = tokenFile.open(QIODevice::ReadOnly)
                              ? QString::fromLatin1(tokenFile.read(256)).trimmed()
                              : QString();
    if (token.isEmpty()) {
      platform::core::Log::error(QStringLiteral("app"),
                                 QStringLiteral("no sample token in %1").arg(tokenFile.fileName()));
      return 1;
    }
    auto& user = HMUserData::sharedInstance();
    HMAppData::sharedInstance();  // records this launch, so the next is not a new install
    user.setSh_UserID(QStringLiteral("1"));
    user.setSh_AccessToken(token);
    user.setBNeedAutoLogin(true);
    return 0;
  }

  if (parser.isSet(storePayKeys)) {
    QFile file(parser.value(storePayKeys));
    if (!file.open(QIODevice::ReadOnly) || !HMWXPaymentManager::storeSecrets(file.readAll())) {
      platform::core::Log::error(QStringLiteral("app"),
                                 QStringLiteral("could not store the payment secrets of %1")
                                     .arg(parser.value(storePayKeys)));
      return 1;
    }
    return 0;
  }

  std::unique_ptr<platform::ui::QuerySocket> query;
  if (parser.isSet(querySocket)) {
    query = std::make_unique<platform::ui::QuerySocket>(parser.value(querySocket));
    if (!query->isListening()) {
      platform::core::Log::error(
          QStringLiteral("app"),
          QStringLiteral("cannot listen on %1").arg(parser.value(querySocket)));
      return 1;
    }
  }

  auto& window = platform::ui::Window::shared();
  // The loop ends with the turn that painted the first frame: launch work that waits for
  // the first frame (afterFirstFrame) does not run.
  if (parser.isSet(firstFrame)) {
    QObject::connect(&window, &platform::ui::Window::firstFramePainted,
                     [] { QApplication::exit(0); });
  }
  AppDelegate& delegate = AppDelegate::sharedAppDelegate();
  delegate.application_willFinishLaunchingWithOptions({});
  delegate.application_didFinishLaunchingWithOptions({});

  // An address another app opens this one with reaches the app's URL entry once the
  // first screen is up.
  const QUrl openedUrl = parser.positionalArguments().isEmpty()
                             ? QUrl()
                             : QUrl(parser.positionalArguments().constFirst(), QUrl::StrictMode);
  if (openedUrl.isValid() && !openedUrl.scheme().isEmpty()) {
    // Each pending step holds the function; it goes with the last one.
    auto openWhenUp = std::make_shared<std::function<void(int)>>();
    std::weak_ptr<std::function<void(int)>> step = openWhenUp;
    *openWhenUp = [&window, openedUrl, step](int triesLeft) {
      if (!window.rootViewController() && triesLeft > 0) {
        if (auto next = step.lock()) {
          platform::core::afterDelay(50, [next, triesLeft] { (*next)(triesLeft - 1); });
        }
        return;
      }
      platform::kits::WeChatApi::openAppUrl(openedUrl);
    };
    platform::core::afterDelay(0, [openWhenUp] { (*openWhenUp)(100); });
  } else if (!parser.positionalArguments().isEmpty()) {
    platform::core::Log::warn(QStringLiteral("app"), QStringLiteral("not an address to open"));
  }

  if (parser.isSet(screenshot)) {
    const QString file = parser.value(screenshot);
    platform::core::afterDelay(300, [&window, file] {
      const bool ok = window.grab().save(file);
      platform::core::Log::info(QStringLiteral("app"),
                                ok ? QStringLiteral("screenshot saved to %1").arg(file)
                                   : QStringLiteral("could not save %1").arg(file));
      window.close();
      QApplication::exit(ok ? 0 : 1);
    });
  }
  if (parser.isSet(shots)) {
    const QString folder = parser.value(shots);
    QDir().mkpath(folder);
    // Each tab once the auto-login has had time to answer, then the menu.
    platform::core::afterDelay(1500, [&window, &delegate, folder, openedUrl] {
      auto save = [&window, folder](const QString& name) {
        const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
        window.grab().save(file);
        platform::core::Log::info(QStringLiteral("app"), QStringLiteral("saved %1").arg(file));
      };
      HMMainVC* main = delegate.mainVC();
      if (openedUrl.isValid() && !openedUrl.scheme().isEmpty()) {
        save(QStringLiteral("handover"));
      } else if (!main) {
        // A later launch may still show the launch ad.
        save(qobject_cast<HMLaunchVC*>(window.rootViewController()) ? QStringLiteral("launch_ad")
                                                                     : QStringLiteral("login"));
      } else {
        const QStringList names = {QStringLiteral("tab_remote"), QStringLiteral("tab_service"),
                                   QStringLiteral("tab_mine")};
        for (int i = 0; i < names.size(); ++i) {
          main->setSelectedIndex(i);
          main->tabBarController_didSelectViewController(main->selectedViewController());
          QApplication::processEvents();
          save(names[i]);
        }
        main->setSelectedIndex(0);
        if (auto* menu = qobject_cast<platform::ui::SlideMenuController*>(window.rootViewController())) {
          menu->openLeftMenu(false);
          QApplication::processEvents();
          save(QStringLiteral("left_menu"));
        }
      }
      window.close();
      QApplication::exit(0);
    });
  }
  if (parser.isSet(quitAfter)) {
    platform::core::afterDelay(parser.value(quitAfter).toLongLong(), [&window] { window.close(); });
  }
  return app.exec();
}
