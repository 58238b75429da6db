#pragma once
// The detail of one store, as the shop service's "shop_info" object gives it. A plain
// value; nothing changes it after it is built.

#include <QJsonObject>
#include <QString>
#include <QStringList>

class HMStoreDetailObj {
 public:
  HMStoreDetailObj() = default;
  // initWithShopCode_shopName_province_city_district_address_extr_contactName_contactTel_imAccount_avatarUrl_pics_lng_lat
  // (eleven texts, the pictures, then longitude and latitude)
  HMStoreDetailObj(const QString& shopCode, const QString& shopName, const QString& province,
                   const QString& city, const QString& district, const QString& address,
                   const QString& extr, const QString& contactName, const QString& contactTel,
                   const QString& imAccount, const QString& avatarUrl, const QStringList& pics,
                   double lng, double lat);
  // From the answer's "shop_info": the keys of the fields ("extr_addr_desc" for
  // extr_addr_desc, "avatar" for avatar_url); "lng" and "lat" as floating values (0
  // when absent).
  static HMStoreDetailObj fromShopInfo(const QJsonObject& shopInfo);

  QString shop_code() const { return shop_code_; }
  void setShop_code(const QString& v) { shop_code_ = v; }
  QString shop_name() const { return shop_name_; }
  void setShop_name(const QString& v) { shop_name_ = v; }
  QString province() const { return province_; }
  void setProvince(const QString& v) { province_ = v; }
  QString city() const { return city_; }
  void setCity(const QString& v) { city_ = v; }
  QString district() const { return district_; }
  void setDistrict(const QString& v) { district_ = v; }
  QString address() const { return address_; }
  void setAddress(const QString& v) { address_ = v; }
  QString extr_addr_desc() const { return extr_addr_desc_; }
  void setExtr_addr_desc(const QString& v) { extr_addr_desc_ = v; }
  QString contact_name() const { return contact_name_; }
  void setContact_name(const QString& v) { contact_name_ = v; }
  QString contact_tel() const { return contact_tel_; }
  void setContact_tel(const QString& v) { contact_tel_ = v; }
  QString im_account() const { return im_account_; }
  void setIm_account(const QString& v) { im_account_ = v; }
  QString avatar_url() const { return avatar_url_; }
  void setAvatar_url(const QString& v) { avatar_url_ = v; }
  QStringList pics() const { return pics_; }
  void setPics(const QStringList& v) { pics_ = v; }
  double lng() const { return lng_; }
  void setLng(double v) { lng_ = v; }
  double lat() const { return lat_; }
  void setLat(double v) { lat_ = v; }

  bool operator==(const HMStoreDetailObj&) const = default;

 private:
  QString shop_code_;
  QString shop_name_;
  QString province_;
  QString city_;
  QString district_;
  QString address_;
  QString extr_addr_desc_;
  QString contact_name_;
  QString contact_tel_;
  QString im_account_;
  QString avatar_url_;
  QStringList pics_;
  double lng_ = 0.0;
  double lat_ = 0.0;
};
