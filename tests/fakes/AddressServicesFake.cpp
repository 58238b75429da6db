/*
 * Keeps a region tree and one address book per user, and answers requests from them. The
 * constructor fills tree_, a map from a region's id to its children, and registers handlers that
 * call regions() and sync() on this object. regions() only reads the tree; sync() reads and
 * changes books_, which setBook(), state() and restore() reach directly. The handlers hold a plain
 * pointer to the object, so it must stay alive and in place while the fake can still receive
 * requests.
 */
#include "AddressServicesFake.h"

#include <QJsonObject>

namespace hc::fakes {

AddressServicesFake::AddressServicesFake(WebServicesFake& fake, const QString& user) : user_(user) {
  add("", "44", QStringLiteral("广东省"));
  add("44", "4403", QStringLiteral("深圳市"));
  add("4403", "440305", QStringLiteral("南山区"));
  add("440305", "440305001", QStringLiteral("粤海街道"));
  add("440305", "440305002", QStringLiteral("沙河街道"));
  add("4403", "440304", QStringLiteral("福田区"));
  add("440304", "440304001", QStringLiteral("园岭街道"));
  add("44", "4401", QStringLiteral("广州市"));
  add("4401", "440106", QStringLiteral("天河区"));
  add("", "11", QStringLiteral("北京市"));
  add("11", "1101", QStringLiteral("北京市"));
  add("1101", "110105", QStringLiteral("朝阳区"));
  add("", "46", QStringLiteral("海南省"));
  add("46", "4603", QStringLiteral("三沙市"));
  add("", "71", QStringLiteral("台湾省"));
  const QList<QPair<QString, QString>> made = {{"33", QStringLiteral("浙江省")},
                                               {"32", QStringLiteral("江苏省")},
                                               {"51", QStringLiteral("四川省")}};
  for (const auto& [pid, pname] : made) {
    add("", pid, pname);
    for (int c = 1; c <= 3; ++c) {
      // An id is its parent's id plus a padded counter, two digits for cities and counties and
      // three for towns: "33", "3301", "330101", "330101001". This keeps every made-up id unique.
      const QString cid = pid + QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0'));
      add(pid, cid, QStringLiteral("%1%2市").arg(pname.left(2)).arg(c));
      for (int k = 1; k <= 2; ++k) {
        const QString kid = cid + QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
        const QString kname = QStringLiteral("%1%2市%3区").arg(pname.left(2)).arg(c).arg(k);
        add(cid, kid, kname);
        for (int t = 1; t <= 2; ++t) {
          add(kid, kid + QStringLiteral("%1").arg(t, 3, 10, QLatin1Char('0')),
              QStringLiteral("%1%2街道").arg(kname).arg(t));
        }
      }
    }
  }
  for (const QString& path : {kProvince, kCity, kCounty, kTown}) {
    fake.on(path, [this](const RecordedRequest& r) { return regions(r); });
  }
  fake.on(kSync, [this](const RecordedRequest& r) { return sync(r); });
}

void AddressServicesFake::add(const QString& parent, const QString& id, const QString& name) {
  tree_[parent].append({id, name});
}

QList<QPair<QString, QString>> AddressServicesFake::children(const QString& regionId) const {
  return tree_.value(regionId);
}

QJsonObject AddressServicesFake::state() const {
  QJsonObject books;
  for (auto it = books_.cbegin(); it != books_.cend(); ++it) books.insert(it.key(), *it);
  return QJsonObject{{"books", books}};
}

void AddressServicesFake::restore(const QJsonObject& state) {
  books_.clear();
  const QJsonObject books = state.value("books").toObject();
  for (auto it = books.begin(); it != books.end(); ++it) books_.insert(it.key(), it->toArray());
}

QJsonObject AddressServicesFake::item(const QString& remoteId, const QString& name, int index,
                                      const QString& town) {
  return QJsonObject{{"remote_id", remoteId},
                     {"name", name},
                     {"province", QStringLiteral("广东省")},
                     {"city", QStringLiteral("深圳市")},
                     {"county", QStringLiteral("南山区")},
                     {"town", town},
                     {"addr", QStringLiteral("科技园路 1 号")},
                     {"index", index},
                     {"region_id", "440305001"}};
}

FakeAnswer AddressServicesFake::regions(const RecordedRequest& r) const {
  // A province request ignores "regionid" and looks under the empty id, where the constructor put
  // the provinces. The other three paths differ in name only: the parent's id alone decides what
  // comes back. A region without children gives an empty list with code 0.
  const QString parent = r.path == kProvince ? QString() : r.query("regionid");
  QJsonArray data;
  for (const auto& [id, name] : tree_.value(parent)) {
    data.append(QJsonObject{{"region_id", id}, {"region_name", name}});
  }
  return FakeAnswer::json(QJsonObject{{"code", 0}, {"data", data}});
}

FakeAnswer AddressServicesFake::sync(const RecordedRequest& r) {
  const QJsonObject body = r.json();
  // Going through QVariant makes the number 5 and the text "5" the same user; remote_id is
  // compared in the same way below.
  const QString uid = body.value("user_id").toVariant().toString();
  if (refusal) {
    if (const qint64 code = refusal(uid, body.value("access_token").toString())) {
      return FakeAnswer::json(QJsonObject{{"code", code}});
    }
  }
  // Creates an empty book on a user's first request, even one that only reads. The refusal check
  // comes before it, so a refused sync leaves no book behind.
  QJsonArray& book = books_[uid];
  if (!body.contains("data")) {
    return FakeAnswer::json(QJsonObject{{"code", 0}, {"data", book}});
  }
  for (const QJsonValue& v : body.value("data").toArray()) {
    QJsonObject entry = v.toObject();
    // take() also removes "action" from the entry, so that it is not stored in the book;
    // "phonenum" is dropped below for the same effect.
    const QString action = entry.take("action").toString();
    const QString id = entry.value("remote_id").toVariant().toString();
    // Stays -1 when no entry has this id; an update or delete is then skipped, and the answer is
    // still code 0. With duplicate ids the last one wins. An insert does not look at it and may
    // add a second entry with the same id.
    qsizetype at = -1;
    for (qsizetype i = 0; i < book.size(); ++i) {
      if (book[i].toObject().value("remote_id").toVariant().toString() == id) at = i;
    }
    entry.remove("phonenum");
    if (action == "insert") {
      book.append(entry);
    } else if (action == "update" && at >= 0) {
      book[at] = entry;
    } else if (action == "delete" && at >= 0) {
      book.removeAt(at);
    }
  }
  return FakeAnswer::json(QJsonObject{{"code", 0}});
}

}  // namespace hc::fakes
