/*
 * Sets up the web view of a page, sorts its addresses, answers its commands and turns telephone
 * numbers and web addresses in its text into links. A caller records a CommandPage when a command
 * arrives and hands it to answerCommand, perhaps much later, which checks the origin again before
 * sending. The C++ functions keep no state between calls. The two link scripts share
 * window.hcDetectorLinks inside the document, so tappedLinkScript has a link to report only after
 * dataDetectorScript has run there in the same script world.
 */
#include "HMWebPageAddress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include "HMPlugInShare.h"
#include "HMUserData.h"
#include "platform/core/Log.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"
#include "platform/web/ScriptBridge.h"
#include "platform/web/WebView.h"

namespace HMWebPageAddress {

bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

CommandPage commandPage(platform::web::WebView& view) {
  // The origin is stored as text now because view.url() changes when the view moves on;
  // answerCommand compares against this stored value.
  return CommandPage{&view, platform::web::OriginAllowList::serialise(view.url())};
}

bool answerCommand(const CommandPage& page, const QString& function, const QString& parameter) {
  const QString script = HMWebCommand::callbackScript(function, parameter);
  // The order matters: the view is tested before it is used, then the allow list is read afresh
  // from the settings, so an origin removed since the command is refused. The call in the page
  // comes last and can still fail if the view has moved to another origin. A default-made
  // CommandPage has no view and is dropped as well.
  if (!page.view || script.isEmpty() ||
      !platform::web::OriginAllowList::fromSettings().allows(QUrl(page.origin)) ||
      !page.view->evaluateScriptInOrigin(page.origin, script)) {
    // Only the function's name is logged, since the parameter may hold a token or a mobile number.
    platform::core::Log::info(
        QStringLiteral("web"),
        QStringLiteral("answer %1 dropped: the page that asked is gone").arg(function));
    return false;
  }
  return true;
}

bool applyShareContent(const HMWebCommand& command, HMPlugInShare* share, bool textsOnly) {
  const std::optional<QJsonArray> values = command.paramArray(false);
  // This check and the text check below come before the first setter, so a false result leaves the
  // earlier share content untouched.
  if (!share || !values || values->size() != 4) return false;
  if (textsOnly) {
    for (const QJsonValue& v : *values) {
      if (!v.isString()) return false;
    }
  }
  // Without textsOnly a value that is no text, such as a number, becomes an empty text and does
  // not refuse the share.
  const auto text = [&](int i) {
    return values->at(i).isString() ? values->at(i).toString() : QString();
  };
  share->setShareTitle(text(0));
  share->setShareDesc(text(1));
  share->setShareUrl(text(2));
  share->setImageUrl(text(3));
  const QUrl picture(text(3));
  const QString scheme = picture.scheme().toLower();
  // A picture address of another scheme stays in the share as text but is not fetched.
  if (values->at(3).isString() && picture.isValid() &&
      (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
    // The load may finish after the share object is destroyed, hence the QPointer. A failed load
    // gives a null image and changes nothing.
    QPointer<HMPlugInShare> target(share);
    const QString address = text(3);
    platform::ui::ImageCache::shared().loadImage(
        picture, 0, [target, address](const QImage& image, const QString&, const QUrl&) {
          // A late picture of an address a later share replaced is not the share's.
          if (target && !image.isNull() && target->imageUrl() == address) {
            target->setShareImage(image);
          }
        });
  }
  return true;
}

QString userInfoText(bool idsAlways) {
  const HMUserData& user = HMUserData::sharedInstance();
  const bool loggedIn = user.shUserState() == 2;
  // Members in this order (a JSON object would sort them), each only with a value.
  QList<QPair<QString, QJsonValue>> members{{QStringLiteral("code"), QStringLiteral("0")},
                                            {QStringLiteral("message"), QStringLiteral("success")}};
  const auto add = [&](const char* key, const QString& value) {
    if (!value.isEmpty()) members.append({QLatin1String(key), value});
  };
  // Logged out, both stay empty even if HMUserData still holds old values. The mobile number,
  // nickname and avatar below do not depend on the login.
  const QString uid = loggedIn ? user.sh_UserID() : QString();
  const QString token = loggedIn ? user.sh_AccessToken() : QString();
  if (idsAlways) {
    members.append({QStringLiteral("uid"), uid.isNull() ? QStringLiteral("") : uid});
    members.append({QStringLiteral("token"), token.isNull() ? QStringLiteral("") : token});
  } else {
    add("uid", uid);
    add("token", token);
  }
  add("mobile", user.sh_Mobile());
  add("nickName", user.sh_Nickname());
  add("avatar", user.sh_avatarUrl());
  const QVariant gender = user.sh_Gender();
  // The value keeps its type: the number 1 is written as 1 and the text "1" with its quotes. A
  // gender of 0 is kept, because its text "0" is not empty.
  if (gender.isValid() && !gender.isNull() && !gender.toString().isEmpty())
    members.append({QStringLiteral("gender"), QJsonValue::fromVariant(gender)});
  QString text = QStringLiteral("{");
  for (const auto& [key, value] : members) {
    if (text.size() > 1) text += QLatin1Char(',');
    // Each member as JSON: the key and the value written as one-element arrays.
    const QString k =
        QString::fromUtf8(QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact));
    const QString v =
        QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    // QJsonDocument writes arrays and objects, not single values, so each is wrapped and the
    // brackets are cut off again. The key code gives ["code"], then "code"; with the value "0" the
    // member reads "code":"0".
    text += k.mid(1, k.size() - 2) + QLatin1Char(':') + v.mid(1, v.size() - 2);
  }
  text += QLatin1Char('}');
  // As the pages have always had it: every blank and line break removed, values' too.
  text.remove(QLatin1Char('\n'));
  text.remove(QLatin1Char('\r'));
  // This reaches into the values: the nickname "Li Na" arrives in the page as "LiNa".
  text.remove(QLatin1Char(' '));
  return text;
}

platform::web::WebView* makePageWebView(QWidget* page, platform::web::WebViewDelegate* delegate) {
  using namespace platform::ui;
  auto* web = new platform::web::WebView(page);
  web->setObjectName(QStringLiteral("webView"));
  // The delegate has to outlive the web view or be cleared before it dies, as the destructor of
  // HMWebAdVC does.
  web->setDelegate(delegate);
  web->setPageBackgroundColor(Qt::transparent);
  setBackgroundColor(web, Qt::transparent);
  web->setScrollsToTop(true);
  // The view itself reaches up under the bar; the inset makes the content start below it.
  web->setContentInset(EdgeInsets{double(NavigationBar::kHeight), 0, 0, 0});
  // `page` must not have a layout yet, because Qt does not replace an existing one.
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(web);
  return web;
}

bool isTelephoneAddress(const QUrl& url) {
  return url.scheme().compare(QLatin1String("tel"), Qt::CaseInsensitive) == 0;
}

// The script collects the text nodes before it changes the tree, so replacing them cannot upset
// the walk. "400-123-4567" becomes a link to tel:4001234567, while a number overlapping a web
// address stays part of that address. An address followed by ")." loses both characters: the dot
// as punctuation, the bracket because one closes and none opens. A second run skips the links
// already made, since A elements are rejected, and adds no second set of listeners while
// window.hcDetectorLinks exists.
QString dataDetectorScript() {
  // Runs in a world of its own: the page's scripts cannot change what it uses.
  const QString detectors = QStringLiteral(R"JS((function (maxLinks) {
  'use strict';
  var root = document.body;
  if (!root || root.isContentEditable) return 0;
  var skipped = /^(?:A|BUTTON|IFRAME|INPUT|MATH|NOSCRIPT|OBJECT|OPTION|SCRIPT|SELECT|STYLE|SVG|TEMPLATE|TEXTAREA|TITLE)$/;
  var phone = /(?<![\w+\-.\/])(?:\+\d{1,3}[ -]?)?(?:1[3-9]\d(?:[ -]?\d{4}){2}|\(0\d{2,3}\)[ -]?\d{7,8}|0\d{2,3}[ -]?\d{7,8}|[48]00[ -]?\d{3}[ -]?\d{4})(?![\w]|[\-.\/]\d)/g;
  var web = /(?<![A-Za-z0-9])(?:https?:\/\/|www\.)[A-Za-z0-9\-._~:\/?#\[\]@!$&'()*+,;=%]+/gi;
  var maxAddress = 2048;
  // What ends a sentence rather than the address: trailing punctuation, and a closing
  // bracket whose opening one is not in the link. One pass: the brackets are counted
  // once and each character dropped from the end takes its own off the counts.
  function trimmed(link) {
    var open = 0, close = 0, openSquare = 0, closeSquare = 0, n = link.length, i;
    for (i = 0; i < n; ++i) {
      var b = link.charCodeAt(i);
      if (b === 40) ++open;
      else if (b === 41) ++close;
      else if (b === 91) ++openSquare;
      else if (b === 93) ++closeSquare;
    }
    while (n > 0) {
      var c = link.charAt(n - 1);
      if (".,;:!?'*".indexOf(c) >= 0) --n;
      else if (c === ')' && open < close) { --n; --close; }
      else if (c === ']' && openSquare < closeSquare) { --n; --closeSquare; }
      else break;
    }
    return n;
  }
  function webHref(written) {
    var prefix = /^https:/i.test(written) ? 8 : /^http:/i.test(written) ? 7 : 4;
    if (written.length <= prefix || written.length > maxAddress) return '';
    try {
      var u = new URL(prefix === 4 ? 'http://' + written : written);
      return (u.protocol === 'http:' || u.protocol === 'https:') && u.hostname ? u.href : '';
    } catch (e) {
      return '';
    }
  }
  // The links of one text, in order; a number inside a web address stays part of it,
  // also inside one too long to link. Addresses and numbers each come in order, so one
  // walk over both finds the numbers inside addresses.
  function found(text) {
    var webs = [], out = [], m;
    web.lastIndex = 0;
    while ((m = web.exec(text))) {
      // The length limit first: an address too long to link is not trimmed either.
      var n = m[0].length > maxAddress ? m[0].length : trimmed(m[0]);
      webs.push({at: m.index, length: n, href: n > maxAddress ? '' : webHref(m[0].slice(0, n))});
    }
    phone.lastIndex = 0;
    var w = 0;
    while ((m = phone.exec(text))) {
      var at = m.index, end = at + m[0].length;
      while (w < webs.length && webs[w].at + webs[w].length <= at) ++w;
      if (w < webs.length && webs[w].at < end) continue;
      out.push({at: at, length: m[0].length, href: 'tel:' + m[0].replace(/[^0-9+]/g, '')});
    }
    for (var k = 0; k < webs.length; ++k) {
      if (webs[k].href) out.push(webs[k]);
    }
    return out.sort(function (a, b) { return a.at - b.at; });
  }
  // The links made here, each with the address it was given, and the one the user last
  // clicked: a click the browser reports as the user's own (a page's a.click() is not),
  // forgotten at the next press of a button, a finger or a key. Once per document.
  var own = window.hcDetectorLinks;
  if (!own) {
    own = window.hcDetectorLinks = {links: new WeakMap(), tapped: ''};
    var forget = function () { own.tapped = ''; };
    ['pointerdown', 'mousedown', 'touchstart', 'keydown'].forEach(function (type) {
      document.addEventListener(type, forget, true);
    });
    document.addEventListener('click', function (e) {
      var a = e.target instanceof Element ? e.target.closest('a') : null;
      own.tapped = e.isTrusted && a && own.links.get(a) === a.href ? a.href : '';
    }, true);
  }
  var walker = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
    acceptNode: function (node) {
      if (node.nodeType !== Node.ELEMENT_NODE) return NodeFilter.FILTER_ACCEPT;
      return skipped.test(node.tagName.toUpperCase()) || node.isContentEditable
          ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_SKIP;
    }
  });
  var texts = [];
  while (walker.nextNode()) texts.push(walker.currentNode);
  var made = 0;
  for (var i = 0; i < texts.length && made < maxLinks; ++i) {
    var node = texts[i], text = node.data, links = found(text);
    if (!links.length) continue;
    var part = document.createDocumentFragment(), from = 0;
    for (var k = 0; k < links.length && made < maxLinks; ++k, ++made) {
      var l = links[k];
      if (l.at > from) part.appendChild(document.createTextNode(text.slice(from, l.at)));
      var a = document.createElement('a');
      a.href = l.href;
      own.links.set(a, a.href);
      a.textContent = text.substr(l.at, l.length);
      part.appendChild(a);
      from = l.at + l.length;
    }
    if (from < text.length) part.appendChild(document.createTextNode(text.slice(from)));
    node.parentNode.replaceChild(part, node);
  }
  return made;
}))JS");
  // arg() applies to the short call alone, so percent signs in the script stay as they are. The
  // result ends in "(500);", which calls the function with the limit for the whole document. When
  // the limit is reached inside a text, the rest of that text is put back as plain text.
  return detectors + QStringLiteral("(%1);").arg(kMaxDetectedLinks);
}

QString tappedLinkScript() {
  // The address is copied before it is cleared, so a second call without a new click answers "".
  // It is also "" when the detectors have not run in this document, or when the link's address was
  // changed after it was made, because the click handler compares the two.
  return QStringLiteral(
      "(function () {"
      "  var own = window.hcDetectorLinks, tapped = own ? own.tapped : '';"
      "  if (own) own.tapped = '';"
      "  return tapped;"
      "})()");
}

}  // namespace HMWebPageAddress
