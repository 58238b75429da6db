#pragma once
// One community article. The article handler makes one per article of the server's
// answer and of its cache; the list and the detail page share the same record (a
// std::shared_ptr), so counts the detail page writes show in the list.
//
// Text fields are null when the article did not carry them ("" is a value: an empty
// "img_url" means the article has no picture).

#include <QJsonObject>
#include <QString>
#include <memory>

class CLMoment {
 public:
  CLMoment() = default;

  static std::shared_ptr<CLMoment>
  initWithAid_category_title_subtitle_abstract_img_url_video_url_date_article_url_good_read_share(
      const QString& aid, const QString& category, const QString& title, const QString& subtitle,
      const QString& abstract, const QString& img_url, const QString& video_url,
      const QString& date, const QString& article_url, qint64 good, qint64 read, qint64 share);
  // One article of the feed: "aid", "category", "title", "subtitle", "abstract",
  // "img_url", "video_url", "datetime", "article_url" (a number becomes its decimal
  // text), "good", "read", "share" (integer values; missing or not numeric: 0).
  static std::shared_ptr<CLMoment> fromArticle(const QJsonObject& article);

  // The integer value of the id (0 when it is not a number): the paging anchor.
  qint64 aidValue() const;

  QString aid() const { return aid_; }
  void setAid(const QString& v) { aid_ = v; }
  QString category() const { return category_; }
  void setCategory(const QString& v) { category_ = v; }
  QString title() const { return title_; }
  void setTitle(const QString& v) { title_ = v; }
  QString subtitle() const { return subtitle_; }
  void setSubtitle(const QString& v) { subtitle_ = v; }
  QString abstract() const { return abstract_; }
  void setAbstract(const QString& v) { abstract_ = v; }
  QString img_url() const { return img_url_; }
  void setImg_url(const QString& v) { img_url_ = v; }
  QString video_url() const { return video_url_; }
  void setVideo_url(const QString& v) { video_url_ = v; }
  QString date() const { return date_; }
  void setDate(const QString& v) { date_ = v; }
  QString article_url() const { return article_url_; }
  void setArticle_url(const QString& v) { article_url_ = v; }
  qint64 good() const { return good_; }
  void setGood(qint64 v) { good_ = v; }
  qint64 read() const { return read_; }
  void setRead(qint64 v) { read_ = v; }
  qint64 share() const { return share_; }
  void setShare(qint64 v) { share_ = v; }

 private:
  QString aid_;
  QString category_;
  QString title_;
  QString subtitle_;
  QString abstract_;
  QString img_url_;
  QString video_url_;
  QString date_;
  QString article_url_;
  qint64 good_ = 0;
  qint64 read_ = 0;
  qint64 share_ = 0;
};
