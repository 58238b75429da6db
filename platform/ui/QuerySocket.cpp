#include "platform/ui/QuerySocket.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPolygonF>

#include "platform/ui/Animation.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/ScreenProbe.h"
#include "platform/ui/ScreenState.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

constexpr qsizetype kMaxRequestBytes = 4096;

QJsonArray rectArray(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Every top-level window of the app on show, the shared window first.
QList<QWidget*> shownWindows() {
  QList<QWidget*> out;
  if (Window* main = ScreenState::shared().mainWindow; main && main->isVisible()) out << main;
  for (QWidget* t : QApplication::topLevelWidgets()) {
    if (t->isVisible() && !out.contains(t)) out << t;
  }
  return out;
}

// Where `w` is drawn (global coordinates): through the turns of it and of the views
// above it, so a turned screen reports where its keys show.
QRect drawnRect(const QWidget* w) {
  const QWidget* top = w->window();
  QPolygonF corners;
  for (const QPointF c : {QPointF(0, 0), QPointF(w->width(), 0), QPointF(w->width(), w->height()),
                          QPointF(0, w->height())}) {
    corners << mapToDrawn(w, c, top);
  }
  return corners.boundingRect().toRect().translated(top->mapToGlobal(QPoint(0, 0)));
}

// The part of `w` on the screen that its ancestors do not clip away (global coordinates).
QRect shownRect(const QWidget* w) {
  QRect r = drawnRect(w);
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) r &= drawnRect(p);
  return r;
}

// Whether a click at the centre of the shown part lands on `w` (or on what holds it,
// or on something inside it).
bool reachable(QWidget* w, const QRect& global) {
  QWidget* top = w->window();
  const QPoint at = top->mapFromGlobal(global.center());
  QWidget* hit = hitTest(top, QPointF(at));
  if (!hit) hit = top->childAt(at);
  if (!hit) hit = top;
  return hit == w || w->isAncestorOf(hit) || hit->isAncestorOf(w);
}

QJsonObject describe(QWidget* w) {
  const QRect r = shownRect(w);
  QJsonObject out{{"name", w->objectName()},
                  {"text", visibleText(w)},
                  {"class", QString::fromLatin1(w->metaObject()->className())},
                  {"rect", rectArray(r)}};
  // The picture it shows, by name, where it has one.
  QString image;
  if (auto* v = qobject_cast<ImageView*>(w)) image = v->image().name();
  if (auto* b = qobject_cast<Button*>(w)) image = b->currentImage().name();
  if (!image.isEmpty()) out["image"] = image;
  return out;
}

QList<QWidget*> visibleWidgets() {
  QList<QWidget*> out;
  for (QWidget* top : shownWindows()) {
    QList<QWidget*> all{top};
    all << top->findChildren<QWidget*>();
    for (QWidget* w : all) {
      if (w->isVisible() && !shownRect(w).isEmpty()) out << w;
    }
  }
  return out;
}

QJsonObject state() {
  QJsonObject out;
  Window* window = ScreenState::shared().mainWindow;
  if (!window || !window->isVisible()) return {{"window", QJsonValue()}};
  out["window"] = rectArray(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
  QJsonArray chain;
  ViewController* front = nullptr;
  if (ViewController* root = window->rootViewController()) {
    front = frontViewController(root);
    for (ViewController* vc = front; vc; vc = vc->parentViewController()) {
      chain.prepend(QString::fromLatin1(vc->metaObject()->className()));
    }
  }
  out["page"] = front ? QString::fromLatin1(front->metaObject()->className()) : QString();
  out["pageName"] = front ? front->objectName() : QString();
  out["pages"] = chain;
  QJsonArray alerts;
  for (const auto& a : ScreenState::shared().alerts) {
    if (a && a->isShown()) alerts.append(a->title());
  }
  out["alerts"] = alerts;
  QWidget* focus = QApplication::focusWidget();
  out["focus"] = focus ? focus->objectName() : QString();
  out["active"] = QApplication::activeWindow() == window;
  return out;
}

QJsonObject find(const QString& key) {
  if (key.isEmpty()) return {{"found", false}, {"matches", 0}};
  QWidget* best = nullptr;
  bool bestHit = false;
  int matches = 0;
  // Front-most last in paint order: a later reachable match wins.
  for (QWidget* w : visibleWidgets()) {
    if (w->objectName() != key && visibleText(w) != key) continue;
    ++matches;
    const bool hit = reachable(w, shownRect(w));
    if (!best || hit || !bestHit) {
      best = w;
      bestHit = hit;
    }
  }
  if (!best) return {{"found", false}, {"matches", 0}};
  QJsonObject out = describe(best);
  out["found"] = true;
  out["hit"] = bestHit;
  out["enabled"] = best->isEnabled();
  // Still to move (a slide or a turn under way, or waiting out its delay): a click aimed
  // at where it shows now may land elsewhere.
  out["moving"] = Animator::isMoving(best);
  out["matches"] = matches;
  return out;
}

}  // namespace

QuerySocket::QuerySocket(const QString& path, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
  QLocalServer::removeServer(path);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  server_->listen(path);
  connect(server_, &QLocalServer::newConnection, this, &QuerySocket::accept);
}

QuerySocket::~QuerySocket() = default;

bool QuerySocket::isListening() const { return server_->isListening(); }

void QuerySocket::accept() {
  while (QLocalSocket* s = server_->nextPendingConnection()) {
    s->setParent(this);
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QLocalSocket::readyRead, s, [s] {
      while (s->canReadLine()) {
        s->write(reply(s->readLine(kMaxRequestBytes)) + '\n');
      }
      // A line longer than any request is dropped with the connection.
      if (s->bytesAvailable() > kMaxRequestBytes) s->abort();
    });
  }
}

QByteArray QuerySocket::reply(const QByteArray& line) {
  const QJsonDocument doc = QJsonDocument::fromJson(line.trimmed());
  const QJsonObject out =
      doc.isObject() ? answer(doc.object()) : QJsonObject{{"error", "not a JSON object"}};
  return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

QJsonObject QuerySocket::answer(const QJsonObject& request) {
  const QString op = request.value("op").toString();
  if (op == QLatin1String("state")) return state();
  if (op == QLatin1String("find")) return find(request.value("key").toString());
  if (op == QLatin1String("windows")) {
    // Every top-level window on show (pop-ups such as a web page's select list among
    // them), where it stands on the screen.
    QJsonArray windows;
    for (QWidget* w : shownWindows()) {
      windows.append(QJsonObject{{"class", QString::fromLatin1(w->metaObject()->className())},
                                 {"rect", rectArray(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()))}});
    }
    return {{"windows", windows}};
  }
  if (op == QLatin1String("names")) {
    QJsonArray names;
    for (QWidget* w : visibleWidgets()) {
      if (!w->objectName().isEmpty() || !visibleText(w).isEmpty()) names.append(describe(w));
    }
    return {{"names", names}};
  }
  return {{"error", "unknown op"}};
}

}  // namespace platform::ui
