/*
 * Serves a small points mall as linked HTML pages, so that login, navigation and sharing can be
 * tried against a local server. Each page comes from pointsMallFakePage, with its anchors made by
 * link and its answer by html. Most are built once when serve runs; the goods page and the login
 * answer depend on the request's query. No route captures the PointsMallFake object, and no state
 * is kept between requests, so the pages can be asked for in any order.
 */
#include "PointsMallFake.h"

#include <QUrl>

namespace hc::fakes {

namespace {

// A null shareContent leaves the share tag out, while an empty but non-null string would still
// write one with empty content. Title and links are inserted as markup without escaping.
QByteArray pointsMallFakePage(const QString& title, const char* header, const QString& shareContent,
                              const QString& links) {
  const QString share =
      shareContent.isNull()
          ? QString()
          : QStringLiteral("<meta id=\"duiba-share-url\" content=\"%1\">").arg(shareContent);
  // The four values are filled in by a single arg call, so a "%1" inside an inserted text is not
  // replaced again, as it could be with chained calls.
  const QString html =
      QStringLiteral(
          "<!doctype html><html><head><meta charset=\"utf-8\">"
          "<meta name=\"viewport\" content=\"width=device-width\"><title>%1</title>%2"
          "<style>body{margin:0;font-family:sans-serif;background:#f4f4f4}"
          "h1{margin:0;padding:18px 16px;background:%3;color:#fff;font-size:20px}"
          "a{display:block;margin:10px 16px;padding:14px;background:#fff;border-radius:6px;"
          "color:#333;text-decoration:none;font-size:16px}</style></head>"
          "<body><h1>%1</h1>%4</body></html>")
          .arg(title, share, QLatin1String(header), links);
  return html.toUtf8();
}

QString link(const char* id, const char* href, const QString& text) {
  return QStringLiteral("<a id=\"%1\" href=\"%2\">%3</a>")
      .arg(QLatin1String(id), QLatin1String(href), text);
}

FakeAnswer html(const QByteArray& body) {
  return FakeAnswer::text(body, 200, "text/html; charset=utf-8");
}

}  // namespace

void PointsMallFake::serve(WebServicesFake& fake) {
  const QByteArray home = pointsMallFakePage(
      QStringLiteral("积分商城"), kHomeHeader, QString::fromUtf8(kShareContent),
      link("goods", "/mall/goods?id=1&dbnewopen", QStringLiteral("遥控器电池 · 30 积分")) +
          link("login", "objc://duiba/login", QStringLiteral("登录后兑换")) +
          link("autologin", "/mall/autoLogin/autologin?uid=1", QStringLiteral("自动登录")));
  // The login lands on the page named by "redirect" (kept on this server: only its path
  // and query are used), as the points service's login does; without one, on the home.
  fake.on(QString::fromLatin1(kLoginPath), [home](const RecordedRequest& r) {
    const QUrl to(r.query(QStringLiteral("redirect")));
    // An address with a host but no path also ends here and gets the home page directly, without a
    // redirect.
    if (to.path().isEmpty()) return html(home);
    // The encoded forms keep the header in ASCII and leave escaped characters escaped. The "?" is
    // added only when there is a query.
    const QByteArray target = to.path(QUrl::FullyEncoded).toUtf8() +
                              (to.hasQuery() ? "?" + to.query(QUrl::FullyEncoded).toUtf8() : "");
    return FakeAnswer::text(QByteArray(), 302).withHeader("Location", target);
  });
  fake.on(QStringLiteral("/mall/home"), html(home));
  fake.on(QStringLiteral("/mall/goods"), [](const RecordedRequest& r) {
    // Any id other than "2", including a missing one, shows the first goods.
    const bool second = r.query(QStringLiteral("id")) == QLatin1String("2");
    const QString goods =
        second ? QStringLiteral("家电清洗券 · 200 积分") : QStringLiteral("遥控器电池 · 30 积分");
    // The four back links share one path and differ only in their query marker. The home route
    // answers the same page for each, so any difference in behaviour has to come from whoever
    // follows the link.
    return html(pointsMallFakePage(
        QStringLiteral("商品详情"), kGoodsHeader, QString(),
        QStringLiteral("<p id=\"goodsName\" style=\"margin:16px;font-size:18px\">%1</p>")
                .arg(goods) +
            link("back", "/mall/home?dbback", QStringLiteral("返回")) +
            link("backRefresh", "/mall/home?dbbackrefresh", QStringLiteral("返回并刷新")) +
            link("backRoot", "/mall/home?dbbackroot", QStringLiteral("回到首页")) +
            link("backRootRefresh", "/mall/home?dbbackrootrefresh",
                 QStringLiteral("回到首页并刷新")) +
            link("more", "/mall/goods?id=2&dbnewopen", QStringLiteral("更多好礼"))));
  });
  // Here the share content has only three parts separated by bars: a page path, a picture path and
  // a title.
  fake.on(
      QStringLiteral("/mall/share3"),
      html(pointsMallFakePage(QStringLiteral("三段分享"), kOtherHeader,
                              QStringLiteral("/mall/home|/mall/thumb.png|积分商城"), QString())));
  // Target of the home page's "autologin" link. The uid in that link is not looked at, so every
  // user gets the same page.
  fake.on(QStringLiteral("/mall/autoLogin/autologin"),
          html(pointsMallFakePage(QStringLiteral("已登录"), kOtherHeader, QString(),
                                  link("home", "/mall/home", QStringLiteral("回到商城")))));
  fake.on(
      QStringLiteral("/"),
      html(pointsMallFakePage(QStringLiteral("登录"), kOtherHeader, QString(),
                              QStringLiteral("<p style=\"margin:16px\">本地替身的登录页。</p>"))));
  fake.on(QStringLiteral("/appconf/credit/rule.html"),
          html(pointsMallFakePage(
              QStringLiteral("积分规则"), kOtherHeader, QString(),
              QStringLiteral("<p style=\"margin:16px;line-height:1.6\">1. 每日签到可获得积分。"
                             "<br>2. 使用遥控、分享和反馈可获得积分。<br>3. 积分可在积分商城"
                             "兑换礼品。</p>"))));
}

}  // namespace hc::fakes
