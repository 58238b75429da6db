#pragma once
// One friend who registered with the user's invitation code, as the invited-friends
// answer gives it: "uid", "avatar", "nick_name" and "reg_time", texts kept unchanged.

#include <QJsonObject>
#include <QString>

class CLInvitedAccount {
 public:
  CLInvitedAccount() = default;
  // initWithUID_Image_name_regTime
  static CLInvitedAccount initWithUID_Image_name_regTime(const QString& uid, const QString& img,
                                                         const QString& name,
                                                         const QString& regTime);
  // From one element of the answer's "friends"; numbers are taken as their text, other
  // kinds as no text.
  static CLInvitedAccount fromAnswerItem(const QJsonObject& item);

  QString uid() const { return uid_; }
  void setUid(const QString& v) { uid_ = v; }
  QString img_url() const { return img_url_; }
  void setImg_url(const QString& v) { img_url_ = v; }
  QString nic_name() const { return nic_name_; }
  void setNic_name(const QString& v) { nic_name_ = v; }
  QString reg_time() const { return reg_time_; }
  void setReg_time(const QString& v) { reg_time_ = v; }

 private:
  QString uid_, img_url_, nic_name_, reg_time_;
};
