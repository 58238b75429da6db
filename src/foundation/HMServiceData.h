#pragma once
// What the ad data says about the service pages: eleven captions kept in the
// preferences store with built-in defaults, the web dialogs to pop up over the main
// screen, and the banners. The ad handler fills it (also from its request queue); the
// lists are guarded by a lock.

#include <QString>
#include <QVariant>
#include <mutex>

class HMServiceData {
 public:
  static HMServiceData& sharedInstance();
  HMServiceData() = default;

  // Captions: the stored text, else the default. A null text removes the stored one.
  QString dynJifen() const;
  void setDynJifen(const QString& v);
  QString dynBuy() const;
  void setDynBuy(const QString& v);
  QString dynCircle() const;
  void setDynCircle(const QString& v);
  QString dynQingxi() const;
  void setDynQingxi(const QString& v);
  QString dynWeixiu() const;
  void setDynWeixiu(const QString& v);
  QString dynMendian() const;
  void setDynMendian(const QString& v);
  QString dynLeftLogin() const;
  void setDynLeftLogin(const QString& v);
  QString dynMoreRecommend() const;
  void setDynMoreRecommend(const QString& v);
  QString dynAnZhuang() const;
  void setDynAnZhuang(const QString& v);
  QString dynWeixiuXin() const;
  void setDynWeixiuXin(const QString& v);
  QString dynBaoxiu() const;
  void setDynBaoxiu(const QString& v);

  // Caption property name for an ad position 4…14 (empty for any other position), and
  // the setter by that position: what the ad handler calls for a text record.
  static QString captionNameForAdPosition(int position);
  bool setCaptionForAdPosition(int position, const QString& text);
  // Several of them in order (a later one for a position wins), stored in one write;
  // positions without a caption are passed over.
  void setCaptionsForAdPositions(const QList<QPair<int, QString>>& captions);

  // Banner objects of the ad data (the ad module's records, held as QVariant).
  QVariantList arrayBanner() const;
  void setArrayBanner(const QVariantList& v);
  void addBanner(const QVariant& banner);
  // Web dialogs of the ad data; never emptied within a process.
  QVariantList arrayWeb() const;
  void setArrayWeb(const QVariantList& v);
  void addWeb(const QVariant& web);

  // When arrayWeb is not empty, posts "NOTIFICATION_LUCK_DRAW_SHOW" on the main queue
  // with its first element as the object. Answers whether it posted.
  bool postWebDialogIfAny() const;

 private:
  QString caption(int index) const;
  void setCaption(int index, const QString& v);
  // Captions by index, in order (a later one for an index wins), in one write.
  void storeCaptions(const QList<QPair<int, QString>>& byIndex);

  mutable std::mutex mutex_;
  QVariantList arrayBanner_;
  QVariantList arrayWeb_;
  QString captions_[11];
};
