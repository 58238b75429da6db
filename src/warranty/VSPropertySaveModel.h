#pragma once
// The warranty module's card records: the card `VSPropertySaveModel` (as the warranty
// service stores it, kept in the local card list), the card entry `VSCCInputModel` (what
// the user fills in; the request of card creation), the product record `VSSanZevModel`,
// the local card list `VSUserDataInfo`, and the small saveable records `VSZBKContentModel`
// and `VSSingleModel`. Every field is text unless noted; JSON member and archive key are
// the field's name.

#include "VSBaseDataModel.h"
#include "VSBaseNeedSaveDataModel.h"

class VSPropertySaveModel : public VSBaseNeedSaveDataModel {
  VS_MODEL(VSPropertySaveModel)
 public:
  VS_TEXT(gcode, setGcode)                      // machine code (serial on the product)
  VS_TEXT(bxkid, setBxkid)                      // the card's id on the warranty service
  VS_TEXT(pinpai, setPinpai)                    // brand name
  VS_TEXT(leixing, setLeixing)                  // product type name
  VS_TEXT(product_img, setProduct_img)          // product picture address
  VS_TEXT(buy_date, setBuy_date)                // purchase date as the service sends it
  VS_TEXT(fapiao, setFapiao)                    // invoice picture address
  VS_TEXT(wy, setWy)                            // warranty years, decimal text
  VS_TEXT(fullgcode, setFullgcode)              // brand code + type code + machine code
  VS_TEXT(usrid, setUsrid)                      // the owner's user id
  VS_TEXT(bxkuuid, setBxkuuid)                  // second identifier
  VS_TEXT(xinghao, setXinghao)                  // model name
  VS_TEXT(after_salephone, setAfter_salephone)  // after-sales numbers, "," between them
  VS_TEXT(buy_date_long, setBuy_date_long)      // purchase moment, 10 or 13 digits
  VS_TEXT(YanBaoTime, setYanBaoTime)            // extended warranty years
  VS_TEXT(introduction, setIntroduction)        // product introduction
  VS_TEXT(manual, setManual)                    // user manual address
  VS_TEXT(rtime, setRtime)                      // creation time, "yyyy-MM-ddTHH:mm:ss"
  VS_TEXT(dev_vuid, setDev_vuid)                // device id of the creating phone
  VS_INTEGER(is_qrcode, setIs_qrcode)           // 1: made from a product QR code

  // Now, in whole milliseconds since 1970, as decimal text.
  QString jdklocalTimeIntervalFromNow() const;
  // Warranty days left from the purchase day (wy + YanBaoTime years), never below 0.
  QString JDKzhiBaoOverRemainder() const;
  // Warranty days left by the older rule (wy years from noon of the purchase day), "%@天".
  QString lastDays() const;

  // The full product code: brand code ("德澜" "0", "诺瓦" "1") + type code + machine
  // code; a brand or type outside the tables adds nothing.
  static QString vs_fullgcode(const QString& pinpai, const QString& leixing, const QString& gcode);
};
using VSPropertySaveModelPtr = std::shared_ptr<VSPropertySaveModel>;

class VSCCInputModel : public VSBaseDataModel {
  VS_MODEL(VSCCInputModel)
 public:
  // A new entry: is_qrcode 0, dev_vuid the empty text, the rest empty.
  VSCCInputModel();

  VS_TEXT(bxkid, setBxkid)  // empty for a new card, the card's id when editing
  VS_TEXT(fullgcode, setFullgcode)
  VS_TEXT(token, setToken)        // the access token
  VS_TEXT(buy_date, setBuy_date)  // purchase moment in milliseconds, decimal text
  VS_TEXT(imgstr, setImgstr)      // the invoice photo: Base64 of a JPEG picture
  VS_TEXT(pinpai, setPinpai)
  VS_TEXT(leixing, setLeixing)
  VS_TEXT(xinghao, setXinghao)
  VS_TEXT(gcode, setGcode)
  VS_TEXT(wy, setWy)
  VS_TEXT(after_salephone, setAfter_salephone)
  VS_TEXT(dev_vuid, setDev_vuid)
  VS_INTEGER(is_qrcode, setIs_qrcode)
};

class VSSanZevModel : public VSBaseDataModel {
  VS_MODEL(VSSanZevModel)
 public:
  VS_TEXT(fullgcode, setFullgcode)
  VS_TEXT(gcode, setGcode)
  VS_TEXT(leixing, setLeixing)
  VS_TEXT(pinpai, setPinpai)
  VS_TEXT(product_img, setProduct_img)
  VS_TEXT(wy, setWy)
  VS_TEXT(xinghao, setXinghao)
  VS_TEXT(after_salephone, setAfter_salephone)
  // The service named the product's model, and named it empty: the user is asked to
  // type it (a missing or null model asks nothing).
  bool lacksModel() const { return hasValue(QStringLiteral("xinghao")) && xinghao().isEmpty(); }
};

// The local card list, newest first. It keeps the user id of the user it belongs to, so
// the list of one user is never shown to another.
class VSUserDataInfo : public VSBaseNeedSaveDataModel {
  VS_MODEL(VSUserDataInfo)
 public:
  QList<VSPropertySaveModelPtr> userPropertyInfos() const {
    return listOf<VSPropertySaveModel>(QStringLiteral("userPropertyInfos"));
  }
  void setUserPropertyInfos(const QList<VSPropertySaveModelPtr>& cards) {
    setListOf(QStringLiteral("userPropertyInfos"), cards);
  }
  VS_TEXT(vs_ownerUserID, setVs_ownerUserID)
};

class VSZBKContentModel : public VSBaseNeedSaveDataModel {
  VS_MODEL(VSZBKContentModel)
 public:
  VS_TEXT(eK, setEK)  // a label
  VS_TEXT(eV, setEV)  // its value
};

class VSSingleModel : public VSBaseNeedSaveDataModel {
  VS_MODEL(VSSingleModel)
 public:
  VS_TEXT(xid, setXid)  // JSON member "_xid"
  VS_TEXT(bid, setBid)
  VS_TEXT(ma, setMa)
  VS_TEXT(mac, setMac)
  VS_TEXT(mkey, setMkey)
  VS_TEXT(tag, setTag)
  VS_TEXT(uid, setUid)
};
