#pragma once
// The region service and the cloud address book with state, on a WebServicesFake, for
// the local stand-in and the address pages' tests.
//
// - GET "/region/china/{province,city,county,town}?regionid=…": the children of a region
//   of a small tree, as {"code": 0, "data": [{"region_id", "region_name"}, …]}. Provinces
//   0 to 2 are drawn by hand: 广东省 (深圳市 with counties that have towns; 广州市 whose
//   天河区 has none), 北京市 (朝阳区 without towns) and 海南省 (三沙市 without counties);
//   province 3 (台湾省) has no cities; provinces 4 to 6 are made up, each with three
//   cities of two counties of two towns ("<county>1街道", …).
// - POST "/v1/sync": a body with "data" applies each item by its "action" ("insert"
//   appends, "update" replaces the entry of the same "remote_id", "delete" removes it)
//   and answers {"code": 0}; a body without it answers the book as {"code": 0, "data"}.
//   Each user (the body's "user_id") has a book of its own, empty until it writes one.
// Requests are not checked for signatures; with `refusal` set, a sync whose
// "access_token" is not its user's is refused with the code it gives ({"code": …}) and
// neither reads nor writes the book. state() and restore() carry every book (the local
// stand-in's --state file).

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

#include "WebServicesFake.h"

namespace hc::fakes {

class AddressServicesFake {
 public:
  static inline const QString kProvince = "/region/china/province";
  static inline const QString kCity = "/region/china/city";
  static inline const QString kCounty = "/region/china/county";
  static inline const QString kTown = "/region/china/town";
  static inline const QString kSync = "/v1/sync";

  // `user`: whose book book() and setBook() read and write (none: the book of requests
  // without a user, as a test that only needs the regions leaves it).
  explicit AddressServicesFake(WebServicesFake& fake, const QString& user = QString());

  // The refusal of a sync by its "user_id" and "access_token": 0 lets it through (the
  // local stand-in asks its accounts).
  std::function<qint64(const QString& uid, const QString& token)> refusal;

  // The children of `regionId` (empty text: the provinces), as (id, name).
  QList<QPair<QString, QString>> children(const QString& regionId) const;
  QJsonArray book() const { return book(user_); }
  QJsonArray book(const QString& uid) const { return books_.value(uid); }
  void setBook(const QJsonArray& book) { setBook(user_, book); }
  void setBook(const QString& uid, const QJsonArray& book) { books_[uid] = book; }
  // Every book as JSON, and the same taken back (replacing the books held).
  QJsonObject state() const;
  void restore(const QJsonObject& state);
  // An address-book item.
  static QJsonObject item(const QString& remoteId, const QString& name, int index,
                          const QString& town = QStringLiteral("粤海街道"));

 private:
  FakeAnswer regions(const RecordedRequest& r) const;
  FakeAnswer sync(const RecordedRequest& r);
  void add(const QString& parent, const QString& id, const QString& name);

  QHash<QString, QList<QPair<QString, QString>>> tree_;
  QString user_;
  QHash<QString, QJsonArray> books_;  // by user id
};

}  // namespace hc::fakes
