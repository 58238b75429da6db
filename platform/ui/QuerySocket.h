#pragma once
// A local socket on which whole-app tests ask the running app what its window shows: the
// page in front and where a named control lies on the screen. The app opens it only when
// started with the test flag (`--query-socket <path>`); it changes nothing in the app.
//
// One JSON object per line in, one per line out:
//   {"op": "state"}  -> {"window": [x, y, w, h], "page": class of the page in front,
//                        "pageName": its object name, "pages": the chain from the root,
//                        "alerts": titles of the alerts on show, "focus": object name of
//                        the widget with the keyboard focus, "active": whether the
//                        window takes the keys}
//   {"op": "find", "key": object name or visible text}
//                    -> {"found": bool, "rect": [x, y, w, h] on the screen (the part not
//                        clipped away), "hit": a click at its centre reaches it,
//                        "text": what it shows, "image": the name of the picture it
//                        shows (image views, buttons), "enabled": bool, "class": its class,
//                        "matches": how many visible widgets match}
//   {"op": "names"}  -> {"names": [{"name", "text", "class", "rect"} of every visible
//                        widget with a name or a text, front-most last]}
//   {"op": "windows"} -> {"windows": [{"class", "rect"} of every top-level window on show,
//                        the app's window first]} (a web page's select list among them)
// Anything else answers {"error": "..."}.

#include <QJsonObject>
#include <QObject>
#include <QString>

class QLocalServer;

namespace platform::ui {

class QuerySocket : public QObject {
  Q_OBJECT
 public:
  // Listens at `path` (an old socket file there is removed first).
  explicit QuerySocket(const QString& path, QObject* parent = nullptr);
  ~QuerySocket() override;
  bool isListening() const;

  // The answer to one request, about the shared window.
  static QJsonObject answer(const QJsonObject& request);
  // The answer line (compact JSON, no line end) to one request line, whatever its bytes.
  static QByteArray reply(const QByteArray& line);

 private:
  void accept();
  QLocalServer* server_ = nullptr;
};

}  // namespace platform::ui
