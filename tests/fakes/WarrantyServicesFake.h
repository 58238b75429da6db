#pragma once
// The warranty service's five operations with state, on a WebServicesFake: tokens by user
// (given for the configured app key), product records by full product code, and each
// user's cards. Every request carries one field "para" (the query for the product lookup,
// a form body for the others) holding a JSON object; replies are {"code", "msg", "data"}
// with "code" 1 for success. A request whose token is empty or unknown is refused with a
// "msg", as the service does; so is a card whose invoice photo is not Base64 of a JPEG
// picture. A new card that names only a known product's code takes the product's data.
// Invoice photos are served back at "/fapiao/<card id>.jpg". state() and restore() carry
// the cards, their photos, the tokens given and the next card number (the local
// stand-in's --state file).

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "WebServicesFake.h"

namespace hc::fakes {

class WarrantyServicesFake {
 public:
  // Routes the five paths of `fake` here; tokens are given for `appKey` only.
  WarrantyServicesFake(WebServicesFake& fake, QString appKey);

  // User "1" (the local run's sample user) with two cards, and the products of both.
  void seedSampleUser();
  void addProduct(const QJsonObject& product);  // keyed by its "fullgcode"
  void addCard(const QString& userId, const QJsonObject& card);
  // Gives the user a token (the same one each time) as the get-token operation does.
  QString issueToken(const QString& userId);
  QJsonArray cards(const QString& userId) const;
  QByteArray invoicePhoto(const QString& bxkid) const { return photos_.value(bxkid); }
  // The cards, photos and tokens as JSON, and the same taken back (replacing those held;
  // the photos' addresses then name this fake's address).
  QJsonObject state() const;
  void restore(const QJsonObject& state);

  static const QString kRefusedToken;  // the "msg" of a request without a valid token

 private:
  FakeAnswer getToken(const RecordedRequest& r);
  FakeAnswer productInfo(const RecordedRequest& r);
  FakeAnswer queryCards(const RecordedRequest& r);
  FakeAnswer deleteCard(const RecordedRequest& r);
  FakeAnswer createCard(const RecordedRequest& r);
  // The request's "para" object (from the query for GET, from the form otherwise); false
  // when it is missing or not a JSON object.
  static bool para(const RecordedRequest& r, QJsonObject* out);
  // The user of the request's token; empty when there is none.
  QString userOf(const QJsonObject& para) const;

  WebServicesFake& fake_;
  QString appKey_;
  QHash<QString, QJsonObject> products_;
  QHash<QString, QList<QJsonObject>> cards_;  // by user, newest last
  QHash<QString, QByteArray> photos_;         // by card id
  QHash<QString, QString> tokens_;            // token -> user
  int nextCard_ = 1000;
};

}  // namespace hc::fakes
