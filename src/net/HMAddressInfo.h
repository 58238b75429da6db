#pragma once
// One delivery address: addressee, mobile number, the four region names, the street
// detail, the default marker and the id of its smallest region. A plain record: every
// field starts unset (a null text, no marker) and the record validates nothing itself.
//
// Wire form (an item of the cloud address book and of the prize-address binding):
// "remote_id", "province", "city", "county", "town", "addr", "index", "action", "name",
// "region_id", "phonenum". The address book never sends "phonenum" back, so an address
// read from it has no mobile number.
//
// The writer sends the fields as they are, empty ones included: which fields an address
// needs is the forms' rule (the editor and the prize page refuse to submit without
// them), and a book entry the server holds without a street must still be updated (as
// the old default when another address takes the mark) and deleted by its id.

#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

class HMAddressInfo {
 public:
  HMAddressInfo() = default;
  // A new record holding the same ten values (screens edit such a copy, so the address
  // book's own record stays as it was until the server has accepted the change).
  static std::shared_ptr<HMAddressInfo> initWithModel(const HMAddressInfo& model);

  QString userName() const { return userName_; }
  void setUserName(const QString& v) { userName_ = v; }
  QString userMobile() const { return userMobile_; }
  void setUserMobile(const QString& v) { userMobile_ = v; }
  QString addressID() const { return addressID_; }
  void setAddressID(const QString& v) { addressID_ = v; }
  QString provience() const { return provience_; }
  void setProvience(const QString& v) { provience_ = v; }
  QString city() const { return city_; }
  void setCity(const QString& v) { city_ = v; }
  QString county() const { return county_; }
  void setCounty(const QString& v) { county_ = v; }
  QString town() const { return town_; }
  void setTown(const QString& v) { town_ = v; }
  QString detail() const { return detail_; }
  void setDetail(const QString& v) { detail_ = v; }
  // 0 marks the user's default address, 1 any other; not a position.
  std::optional<qint64> index() const { return index_; }
  void setIndex(std::optional<qint64> v) { index_ = v; }
  QString regionID() const { return regionID_; }
  void setRegionID(const QString& v) { regionID_ = v; }

  // The wire item with `action` in "action"; an unset marker is written as
  // `indexWhenUnset` (1 in the address book, 0 in the prize binding) and every unset
  // text as empty text; a text of spaces is written as it stands.
  QJsonObject wireItem(const QString& action, qint64 indexWhenUnset) const;
  // A record from an address-book item: every key but "action" and "phonenum"; a
  // missing key leaves its field unset; ids keep the text form of what came.
  static HMAddressInfo fromWireItem(const QJsonObject& item);

  bool operator==(const HMAddressInfo&) const = default;

 private:
  QString userName_;
  QString userMobile_;
  QString addressID_;
  QString provience_;
  QString city_;
  QString county_;
  QString town_;
  QString detail_;
  std::optional<qint64> index_;
  QString regionID_;
};
