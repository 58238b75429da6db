// Runs the TV fake the tests use as a simulated TV on loopback, for local runs and the
// whole-app journeys.
//
//   tv-fake [--host 127.0.0.2] [--dialect new|old] [--control-port N] [--dongle-port N]
//           [--name "Living room"] [--type AndroidTV] [--volume 30]
//
// It answers searches and connect requests on its control and dongle ports (0, the
// default, takes free ones), keeps the connection alive, answers the device queries,
// tells its volume and what it plays, takes volume changes, and fetches every picture,
// song or video pushed to it over HTTP, as a TV would; a picture pushed to it (the new
// dialect's push) is what it shows from then on, so its play data names a picture
// (source type "2") until something else is pushed. Point the app at it with a
// settings file: "tv.controlPort" and "tv.dongleControlPort" as printed, and the host as
// the one discovery target ("tv.discoveryTargets": {"multicast": [host], "broadcast":
// [host]}). scripts/run does this. It prints its ports first, then one line per datagram
// it gets ("got <cmd> <param>", keep-alive left out) and per fetch ("fetched <url> <status>
// <bytes>").

#include <QCoreApplication>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTextStream>

#include "TvFake.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"

using hc::test::TvFake;

namespace {

struct Options {
  QString host = QStringLiteral("127.0.0.2");
  TvFake::Dialect dialect = TvFake::Dialect::New;
  quint16 controlPort = 0;
  quint16 donglePort = 0;
  QString name = QStringLiteral("Living room");
  QString type = QStringLiteral("AndroidTV");
  int volume = 30;
};

std::optional<Options> parse(const QStringList& args, QTextStream& err) {
  Options o;
  for (int i = 1; i < args.size(); ++i) {
    const QString a = args[i];
    const QString v = args.value(i + 1);
    if (i + 1 >= args.size()) {
      err << "tv-fake: " << a << " needs a value" << Qt::endl;
      return std::nullopt;
    }
    ++i;
    if (a == QLatin1String("--host")) {
      o.host = v;
    } else if (a == QLatin1String("--dialect")) {
      if (v != QLatin1String("new") && v != QLatin1String("old")) {
        err << "tv-fake: --dialect is new or old" << Qt::endl;
        return std::nullopt;
      }
      o.dialect = v == QLatin1String("old") ? TvFake::Dialect::Old : TvFake::Dialect::New;
    } else if (a == QLatin1String("--control-port")) {
      o.controlPort = quint16(v.toUInt());
    } else if (a == QLatin1String("--dongle-port")) {
      o.donglePort = quint16(v.toUInt());
    } else if (a == QLatin1String("--name")) {
      o.name = v;
    } else if (a == QLatin1String("--type")) {
      o.type = v;
    } else if (a == QLatin1String("--volume")) {
      o.volume = std::clamp(v.toInt(), 0, 100);
    } else {
      err << "tv-fake: unknown option " << a << Qt::endl;
      return std::nullopt;
    }
  }
  return o;
}

// The volume a volume command carries, in either dialect ("volumeValue" in packed or
// plain JSON, "value" of a volume setting, "volume=" in a record).
std::optional<int> volumeIn(const TvFake::Datagram& d) {
  QString text = d.isJson ? d.param() : d.unpackedParams();
  if (d.isJson) {
    if (const auto plain = TvFake::unpack(text)) text = *plain;
  }
  static const QRegularExpression number(
      QStringLiteral("(?:volumeValue|value|volume)\"?\\s*[:=]\\s*\"?(\\d+)"));
  const QRegularExpressionMatch m = number.match(text);
  if (!m.hasMatch()) return std::nullopt;
  return std::clamp(m.captured(1).toInt(), 0, 100);
}

QString commandOf(const TvFake::Datagram& d) {
  if (d.isJson) return d.cmd();
  if (d.isRecord) {
    const QString c = d.record.value(QStringLiteral("command"));
    return c.isEmpty() ? d.record.value(QStringLiteral("value")) : c;
  }
  return QString::fromUtf8(d.raw.left(60));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  const auto options = parse(app.arguments(), err);
  if (!options) return 2;
  platform::core::AppContext context;

  TvFake tv(options->dialect, options->host);
  if (!tv.startOn(options->controlPort, options->donglePort)) {
    err << "tv-fake: cannot bind " << options->host << " ports " << options->controlPort << ", "
        << options->donglePort << Qt::endl;
    return 1;
  }
  tv.setDeviceInfo({{QStringLiteral("name"), options->name},
                    {QStringLiteral("deviceType"), options->type},
                    {QStringLiteral("spIP"), options->host}});
  tv.setOldName(options->name + QStringLiteral("|zevcast|") + options->host);
  tv.answerDeviceQueries(options->type);
  tv.setFetchPushedMedia(true);

  int volume = options->volume;
  // What it shows: a video ("1") until a picture is pushed to it, then that picture ("2",
  // named by it) until something else is pushed.
  QString showing = QStringLiteral("1");
  QString shownName;
  auto playData = [&volume, &showing, &shownName] {
    QJsonObject play{{QStringLiteral("type"), showing},
                     {QStringLiteral("volumeValue"), volume},
                     {QStringLiteral("isPlaying"), 0}};
    if (!shownName.isEmpty()) play.insert(QStringLiteral("resourceName"), shownName);
    return play;
  };
  tv.setInfoAnswer(QStringLiteral("ZEV_INFO_GET_PLAYDATA"), playData());
  tv.setReceiveObserver([&](const TvFake::Datagram& d) {
    const QString command = commandOf(d);
    const bool keepAlive = command == QLatin1String("aliveCheck") ||
                           command == QLatin1String("alivecheck") ||
                           command == QLatin1String("yes");
    if (!keepAlive) {
      out << "got " << command << ' ' << (d.isJson ? d.param() : QString::fromUtf8(d.raw)).left(200)
          << Qt::endl;
    }
    if (command == QLatin1String("CONNECTSP") || command == QLatin1String("CONREQ")) {
      // Once connected, the TV tells what it shows and how loud it is.
      platform::core::afterDelay(200, [&tv, playData] { tv.sendPlayData(playData()); });
    }
    if (command == QLatin1String("ZEV_COMMAND_PLAYER_PLAY") && d.paramObject) {
      const QJsonObject push = *d.paramObject;
      const bool picture =
          push.value(QStringLiteral("mediaType")).toString() == QLatin1String("MEDIA_PICTURE");
      showing = picture ? QStringLiteral("2") : QStringLiteral("1");
      shownName = picture ? push.value(QStringLiteral("name")).toString().left(200) : QString();
      tv.setInfoAnswer(QStringLiteral("ZEV_INFO_GET_PLAYDATA"), playData());
      tv.sendPlayData(playData());
    }
    const QString text = d.isJson ? d.param() : QString::fromUtf8(d.raw);
    if (command.contains(QLatin1String("VOLUME")) || text.contains(QLatin1String("VOLUME"))) {
      if (const auto v = volumeIn(d)) {
        volume = *v;
        tv.setInfoAnswer(QStringLiteral("ZEV_INFO_GET_PLAYDATA"), playData());
        tv.sendVolume(volume);
        out << "volume " << volume << Qt::endl;
      }
    }
  });

  // Fetches are reported once they ended.
  std::vector<bool> reported;
  platform::core::Timer fetches;
  fetches.startRepeating(100, [&] {
    reported.resize(tv.fetched().size(), false);
    for (std::size_t i = 0; i < reported.size(); ++i) {
      const TvFake::Fetch& f = tv.fetched()[i];
      if (reported[i] || f.status == 0) continue;
      reported[i] = true;
      out << "fetched " << f.url << ' ' << f.status << ' ' << f.body.size() << Qt::endl;
    }
  });

  out << "simulated TV \"" << options->name << "\" on " << tv.host() << ": control port "
      << tv.controlPort() << ", dongle port " << tv.dongleControlPort() << " ("
      << (options->dialect == TvFake::Dialect::New ? "new" : "old") << " dialect)" << Qt::endl;
  return app.exec();
}
