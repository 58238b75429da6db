/*
 * Answers activity and invitation requests on a WebServicesFake with data computed from a small
 * number n. serve() and serveInvitations() register the handlers; those for pictures and pages
 * read n back from the path with trailingNumber() and build the answer afresh, so nothing is
 * stored between requests. hotActivities() writes n into its picture and page addresses, and
 * pictureColour() gives an activity's picture and its page's header the same colour. The pictures
 * are PNG files that png() assembles in memory with chunk().
 */
#include "ActivityServicesFake.h"

#include <zlib.h>

#include <QtEndian>

namespace hc::fakes {

namespace {

// Appends one PNG chunk: length, four-byte type, data, CRC. The length counts the data alone, but
// the CRC covers type and data, so those two are joined in body first. Both numbers are
// big-endian.
void chunk(QByteArray& out, const char* type, const QByteArray& data) {
  char length[4];
  qToBigEndian<quint32>(quint32(data.size()), length);
  out.append(length, 4);
  QByteArray body(type, 4);
  body.append(data);
  out.append(body);
  char crc[4];
  qToBigEndian<quint32>(
      quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))), crc);
  out.append(crc, 4);
}

// `more`: markup after the page's text.
QByteArray activityServicesFakePage(const QString& title, const QString& header,
                                    const QString& body, const QString& more = QString()) {
  // The four-argument arg() fills all markers in one pass, so a % inside an inserted text is not
  // taken for a marker. Nothing is HTML-escaped, which lets `more` carry markup.
  return QStringLiteral(
             "<!doctype html><html><head><meta charset='utf-8'>"
             "<meta name='viewport' content='width=device-width'><title>%1</title></head>"
             "<body style='margin:0;font-family:sans-serif'>"
             "<div style='background:%2;height:80px'></div><h2 style='margin:16px'>%1</h2>"
             "<p style='margin:16px'>%3</p>%4</body></html>")
      .arg(title, header, body, more)
      .toUtf8();
}

// Reads the number between prefix and suffix: "/hot/picture/3.png" gives 3, "/hot/picture/x.png"
// gives -1. A negative number in the path is returned as it is; callers answer 404 for anything
// below 0.
int trailingNumber(const QString& path, const QString& prefix, const QString& suffix) {
  if (!path.startsWith(prefix) || !path.endsWith(suffix)) return -1;
  bool ok = false;
  const int n = path.mid(prefix.size(), path.size() - prefix.size() - suffix.size()).toInt(&ok);
  return ok ? n : -1;
}

}  // namespace

QString ActivityServicesFake::claimOrder(int n) { return QStringLiteral("HOT%1").arg(n); }

QString ActivityServicesFake::Rgb::name() const {
  // Each part is padded to two hex digits, as a value below 16 would otherwise shorten the name:
  // {229, 115, 90} gives "#e5735a".
  return QStringLiteral("#%1%2%3")
      .arg(r, 2, 16, QLatin1Char('0'))
      .arg(g, 2, 16, QLatin1Char('0'))
      .arg(b, 2, 16, QLatin1Char('0'));
}

ActivityServicesFake::Rgb ActivityServicesFake::pictureColour(int n) {
  static constexpr Rgb kPalette[] = {{229, 115, 90}, {90, 170, 229},  {108, 196, 120},
                                     {236, 182, 70}, {160, 110, 210}, {70, 190, 190}};
  // A C++ remainder keeps the sign of n, hence the added 6: -1 % 6 is -1, which becomes index 5.
  // Numbers six apart, such as 1 and 7, share a colour.
  return kPalette[((n % 6) + 6) % 6];
}

QByteArray ActivityServicesFake::png(int width, int height, Rgb colour) {
  QByteArray raw;
  raw.reserve((width * 3 + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw.append('\0');  // no filter
    // Integer division sets the band: a height of 300 makes rows 120 to 179 white, a height of 88
    // rows 35 to 51.
    const bool band = y >= height * 2 / 5 && y < height * 3 / 5;
    for (int x = 0; x < width; ++x) {
      raw.append(char(band ? 255 : colour.r));
      raw.append(char(band ? 255 : colour.g));
      raw.append(char(band ? 255 : colour.b));
    }
  }
  // compressBound() gives the most the packed data can need. compress() writes the real size back
  // into size, and the resize below cuts the unused tail so that it does not end up in IDAT.
  uLongf size = compressBound(uLong(raw.size()));
  QByteArray packed(int(size), '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size,
           reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()));
  packed.resize(int(size));
  QByteArray out("\x89PNG\r\n\x1a\n", 8);
  // The last three of the 13 bytes (compression, filter and interlace methods) stay 0.
  QByteArray header(13, '\0');
  qToBigEndian<quint32>(quint32(width), header.data());
  qToBigEndian<quint32>(quint32(height), header.data() + 4);
  header[8] = 8;  // bits per sample
  header[9] = 2;  // RGB
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", QByteArray());
  return out;
}

QJsonArray ActivityServicesFake::hotActivities(const QString& base) {
  auto item = [&](int n, const QString& title) {
    return QJsonObject{{"title", title},
                       {"thumbnail_url", QStringLiteral("%1/hot/picture/%2.png").arg(base).arg(n)},
                       {"target_url", QStringLiteral("%1/hot/page/%2.html").arg(base).arg(n)}};
  };
  QJsonObject spring = item(1, QStringLiteral("春季焕新节"));
  spring["status"] = 1;
  spring["size"] = "750*300";
  QJsonObject saving = item(2, QStringLiteral("空调节能周"));
  saving["status"] = 0;
  saving["size"] = "";
  QJsonObject winter = item(3, QStringLiteral("冬季暖心季"));
  winter["status"] = 2;
  winter["size"] = "750*300";
  return QJsonArray{spring, saving, winter, item(4, QStringLiteral("新用户礼包"))};
}

QJsonObject ActivityServicesFake::friendsAnswer(const QString& base, int page, bool invited) {
  // Numbering runs on across pages: page 0 holds friends 1 to 11, page 1 holds 12 to 14. The
  // number also sets uid, day and minute, so friend 14 has uid 5014 and registered on day 14 at
  // 10:42. friends_cnt is the total of 14 on every page, even an empty one.
  const int first = page == 0 ? 1 : 12;
  const int count = !invited ? 0 : page == 0 ? 11 : page == 1 ? 3 : 0;
  QJsonArray friends;
  for (int i = first; i < first + count; ++i) {
    friends.append(
        QJsonObject{{"uid", QString::number(5000 + i)},
                    {"avatar", QStringLiteral("%1/invite/avatar/%2.png").arg(base).arg(i)},
                    {"nick_name", QStringLiteral("好友%1").arg(i)},
                    {"reg_time", QStringLiteral("2026-03-%1 10:%2")
                                     .arg(i, 2, 10, QLatin1Char('0'))
                                     .arg(i * 3 % 60, 2, 10, QLatin1Char('0'))}});
  }
  return QJsonObject{{"code", 0},
                     {"friends_cnt", invited ? 14 : 0},
                     {"target_invite_num", 10},
                     {"page", page},
                     {"friends", friends},
                     {"target_show_text", QStringLiteral("邀请10位好友注册，即可领取精美礼品")},
                     {"target_award_url", base + "/mall/goods?id=1"}};
}

void ActivityServicesFake::serve(WebServicesFake& fake) {
  const QString base = fake.baseUrl();
  fake.on(kHotPath, FakeAnswer::json(QJsonObject{{"code", 0}, {"data", hotActivities(base)}}));
  fake.onPrefix("/hot/picture/", [](const RecordedRequest& r) {
    const int n = trailingNumber(r.path, "/hot/picture/", ".png");
    if (n < 0) return FakeAnswer::text("no such picture", 404);
    return FakeAnswer::text(png(750, 300, pictureColour(n)), 200, "image/png");
  });
  // The button hands action 7 and the order to window.NativeContainer; where that object is
  // missing, the page shows a message instead. ztolvek_gotoSomeWhereResult reacts to id 7 with
  // state 'success' and ignores other results.
  fake.onPrefix("/hot/page/", [](const RecordedRequest& r) {
    const int n = trailingNumber(r.path, "/hot/page/", ".html");
    if (n < 0) return FakeAnswer::text("no such page", 404);
    // The prize goes out to the address the app's prize-address form sends for the
    // activity's order; the form answers through the page's result function.
    const QString claim =
        QStringLiteral(
            "<p style='margin:16px'><button id='claim' onclick='claim()' style='display:block;"
            "width:100%;height:56px;font-size:17px;color:#fff;background:#b6121a;border:0;"
            "border-radius:6px'>%1</button></p><p id='result' style='margin:16px'></p>"
            "<script>function say(t){document.getElementById('result').textContent=t;}"
            "function claim(){var n=window.NativeContainer;if(!n){say('%2');return;}"
            "n.gotoSomeWhere(7,JSON.stringify({orderId:'%3'}));}"
            "function ztolvek_gotoSomeWhereResult(id,state){"
            "if(id==7&&state=='success')say('%4');}</script>")
            .arg(QString::fromUtf8(kClaimText), QStringLiteral("请在应用中打开"), claimOrder(n),
                 QString::fromUtf8(kClaimedText));
    return FakeAnswer::text(
        activityServicesFakePage(QStringLiteral("活动 %1").arg(n), pictureColour(n).name(),
                                 QStringLiteral("活动详情"), claim),
        200, "text/html; charset=utf-8");
  });
  fake.on(kHardwarePath,
          FakeAnswer::text(activityServicesFakePage(QStringLiteral("硬件活动"), kHardwareHeader,
                                                    QStringLiteral("购买遥控发射器，免费获得拓珑")),
                           200, "text/html; charset=utf-8"));
}

void ActivityServicesFake::serveInvitations(WebServicesFake& fake, const QString& inviter) {
  const QString base = fake.baseUrl();
  // The handler runs after this call has returned, so it holds copies of base and inviter. A
  // "page" that is not a number becomes 0 through toInt() and gets the first page.
  fake.on(kFriendsPath, [base, inviter](const RecordedRequest& r) {
    const bool invited = inviter.isEmpty() || r.query("uid") == inviter;
    return FakeAnswer::json(friendsAnswer(base, r.query("page").toInt(), invited));
  });
  fake.onPrefix("/invite/avatar/", [](const RecordedRequest& r) {
    const int n = trailingNumber(r.path, "/invite/avatar/", ".png");
    if (n < 0) return FakeAnswer::text("no such picture", 404);
    return FakeAnswer::text(png(88, 88, pictureColour(n + 3)), 200, "image/png");
  });
}

}  // namespace hc::fakes
