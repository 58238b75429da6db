#pragma once
// The media server on loopback for tests: the tool's server on a free port of
// 127.0.0.1 (the phone's address on the test settings' "lo" interface), files published
// through the tool, curl as the outside client, and a raw socket for what curl hides.
// The tool serves only the TV; unless a test says otherwise, a TV at 127.0.0.1 came and
// went before it, so what curl asks from 127.0.0.1 is served.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "ZEVAppTool.h"
#include "ZEVCurState.h"
#include "ZEVUnityClass.h"
#include "platform/core/Settings.h"
#include "platform/net/StaticFileServer.h"

namespace mediatest {

inline ZEVAppTool& tool() { return ZEVAppTool::sharedManager(); }

// What the TV link records when a TV at `address` connects, and when it goes.
inline void tvConnects(const QString& address) {
  ZEVCurState::sharedManager().setM_connectIp(address);
  ZEVCurState::sharedManager().setM_isConnected(true);
}
inline void tvDisconnects() { ZEVCurState::sharedManager().setM_isConnected(false); }

// Deterministic bytes that differ at every offset that matters for ranges.
inline QByteArray patterned(qsizetype size, quint32 seed = 7) {
  QByteArray out(size, Qt::Uninitialized);
  quint32 x = seed;
  for (qsizetype i = 0; i < size; ++i) {
    x = x * 1664525u + 1013904223u;
    out[i] = static_cast<char>(x >> 24);
  }
  return out;
}

inline QByteArray pngBytes(qsizetype size) {
  return QByteArray("\x89PNG\r\n\x1A\n", 8) + patterned(size - 8, 11);
}
inline QByteArray jpegBytes(qsizetype size) {
  return QByteArray("\xFF\xD8\xFF\xE0", 4) + patterned(size - 4, 13);
}
inline QByteArray mp4Bytes(qsizetype size) {
  return QByteArray(
             "\0\0\0\x18"
             "ftypisom",
             12) +
         patterned(size - 12, 17);
}

// One HTTP answer as curl saw it.
struct CurlAnswer {
  int exitCode = -1;
  int status = 0;
  QMap<QByteArray, QByteArray> headers;  // names in lower case (the last answer's)
  QByteArray body;
  QByteArray errors;

  QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

// Runs curl against `url` with `args` (no proxy; headers and body kept apart).
inline CurlAnswer curl(const QString& url, const QStringList& args = {}) {
  QTemporaryDir dir;
  const QString headerFile = dir.filePath("headers");
  const QString bodyFile = dir.filePath("body");
  QProcess p;
  p.start("curl",
          QStringList{"-sS", "--noproxy", "*", "--max-time", "30", "-D", headerFile, "-o", bodyFile}
              << args << url);
  CurlAnswer a;
  if (!p.waitForStarted() ||
      !hc::test::waitUntil([&] { return p.state() == QProcess::NotRunning; },
                             hc::test::kProgramGuardMs)) {
    p.kill();
    p.waitForFinished();
    return a;
  }
  a.exitCode = p.exitCode();
  a.errors = p.readAllStandardError();
  QFile h(headerFile);
  if (h.open(QIODevice::ReadOnly)) {
    for (const QByteArray& raw : h.readAll().split('\n')) {
      const QByteArray line = raw.trimmed();
      if (line.startsWith("HTTP/")) {
        a.headers.clear();
        a.status = line.split(' ').value(1).toInt();
      } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        a.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
      }
    }
  }
  QFile b(bodyFile);
  if (b.open(QIODevice::ReadOnly)) a.body = b.readAll();
  return a;
}

// Sends `request` on a new connection from `from` and reads until the server closes it.
inline QByteArray rawExchange(quint16 port, const QByteArray& request,
                              const QString& from = QStringLiteral("127.0.0.1")) {
  QTcpSocket s;
  s.bind(QHostAddress(from), 0);
  s.connectToHost(QStringLiteral("127.0.0.1"), port);
  s.write(request);  // goes out once connected
  QByteArray out;
  hc::test::waitUntil([&] {
    out += s.readAll();
    return s.state() == QAbstractSocket::UnconnectedState;
  });
  out += s.readAll();
  return out;
}

class MediaServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A free port for this test; the address the pushes carry then names it.
    settings().override("mediaServer.port", 0);
    tool().initServer();
    ASSERT_NE(server(), nullptr);
    ASSERT_TRUE(server()->isRunning());
    port = server()->port();
    settings().override("mediaServer.port", port);
    base = ZEVUnityClass::getIPAddress().value_or(QString());
    ASSERT_EQ(base, QString("http://127.0.0.1:%1/").arg(port));
    folder = ZEVUnityClass::getServerPath();
    if (tvCameAndWent_) {
      tvConnects("127.0.0.1");
      tvDisconnects();
    }
  }

  static platform::core::Settings& settings() { return platform::core::Settings::shared(); }
  static platform::net::StaticFileServer* server() { return tool().httpServer(); }

  // Publishes `data` as `name` and answers its address.
  QString publish(const QString& name, const QByteArray& data) {
    EXPECT_TRUE(tool().publishFile(name, data)) << name.toStdString();
    return base + name;
  }

  quint16 port = 0;
  QString base;
  QString folder;
  bool tvCameAndWent_ = true;
};

}  // namespace mediatest
