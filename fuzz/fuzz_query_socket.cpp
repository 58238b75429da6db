// The test-only query socket's requests: any bytes, line by line, against a shown window
// with a few widgets. Whatever a line holds, the answer is one JSON object on one line.

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/ui/Control.h"
#include "platform/ui/QuerySocket.h"
#include "platform/ui/Window.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(
      argc, argv, [](int& c, char** v) -> QCoreApplication* { return new QApplication(c, v); });
  auto& window = platform::ui::Window::shared();
  auto* root = new QWidget;
  auto* key = new platform::ui::Button(root);
  key->setObjectName(QStringLiteral("key"));
  key->setTitle(QStringLiteral("Save"));
  key->setGeometry(10, 100, 80, 40);
  (new QLabel(QStringLiteral("About"), root))->setGeometry(10, 200, 200, 30);
  window.setRootWidget(root);
  window.show();
  hc::fuzz::processEvents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const QByteArray& line : input.split('\n')) {
    const QByteArray answer = platform::ui::QuerySocket::reply(line);
    if (answer.contains('\n') || !QJsonDocument::fromJson(answer).isObject()) __builtin_trap();
  }
  return 0;
}
