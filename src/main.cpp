// Home Companion: starts the app in its phone-sized window.
//
//   --screenshot <file>   save a picture of the window once it is shown, then quit
//   --quit-after <ms>     quit after the given time

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QVBoxLayout>

#include "AppServices.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/ui/Window.h"
#include "platform/web/WebEngine.h"

int main(int argc, char** argv) {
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
  parser.addOption(screenshot);
  parser.addOption(quitAfter);
  parser.process(app);

  // Every process-wide service lives in this context, and goes with it at the end.
  platform::core::AppContext context;
  hc::app::buildServices(context);

  auto& window = platform::ui::Window::shared();
  auto* root = new QWidget();
  root->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(root);
  auto* title = new QLabel(window.windowTitle(), root);
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  window.setRootWidget(root);
  window.show();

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
  if (parser.isSet(quitAfter)) {
    platform::core::afterDelay(parser.value(quitAfter).toLongLong(), [&window] { window.close(); });
  }
  return app.exec();
}
