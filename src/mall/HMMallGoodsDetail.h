#pragma once
// The display values of one goods entry of the mall's goods list: name, price text,
// introduction, picture and detail-page addresses. A key the entry leaves out gets a
// fixed placeholder ("暂无商品名称", "暂无;商品价格", "暂无商品详细介绍") or the empty
// text (pictures and detail page); an empty entry leaves every text unset. A key holding
// null, a list or an object counts as left out; a number where text is expected is
// taken as its text.

#include <QJsonObject>
#include <QString>

class HMMallGoodsDetail {
 public:
  HMMallGoodsDetail() = default;
  // initWithDic
  explicit HMMallGoodsDetail(const QJsonObject& dic);
  static HMMallGoodsDetail initWithDic(const QJsonObject& dic) { return HMMallGoodsDetail(dic); }

  // The price text of an amount in fen: divided by 100 in single precision, "%.2f元".
  static QString priceText(float fen);

  // "goodsid" read as a signed 32-bit integer and widened with its sign; 0 when missing.
  quint64 goodsId() const { return goodsId_; }
  void setGoodsId(quint64 v) { goodsId_ = v; }
  QString goodsName() const { return goodsName_; }
  void setGoodsName(const QString& v) { goodsName_ = v; }
  QString price() const { return price_; }
  void setPrice(const QString& v) { price_ = v; }
  QString introduction() const { return introduction_; }
  void setIntroduction(const QString& v) { introduction_ = v; }
  QString thumbnail() const { return thumbnail_; }
  void setThumbnail(const QString& v) { thumbnail_ = v; }
  QString detailUr() const { return detailUr_; }
  void setDetailUr(const QString& v) { detailUr_ = v; }

 private:
  quint64 goodsId_ = 0;
  QString goodsName_;
  QString price_;
  QString introduction_;
  QString thumbnail_;
  QString detailUr_;
};
