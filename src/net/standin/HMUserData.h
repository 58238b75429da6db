/*
 * Keeps one user's account fields in memory and lets several threads read and write them. Text
 * getters and setters go through a private pair of helpers that share one mutex, while the state
 * number is atomic and needs no lock. Each call protects a single field, so two fields read one
 * after the other may come from different updates.
 */
#pragma once
// STAND-IN for the foundation's user record (see README.md here): the fields the login
// requests read and write, in memory only.

#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <mutex>

class HMUserData {
 public:
  static HMUserData& sharedInstance();
  HMUserData() = default;

  QString sh_UserID() const { return get(sh_UserID_); }
  void setSh_UserID(const QString& v) { set(sh_UserID_, v); }
  QString sh_AccessToken() const { return get(sh_AccessToken_); }
  void setSh_AccessToken(const QString& v) { set(sh_AccessToken_, v); }
  QString sh_Nickname() const { return get(sh_Nickname_); }
  void setSh_Nickname(const QString& v) { set(sh_Nickname_, v); }
  QString sh_Mobile() const { return get(sh_Mobile_); }
  void setSh_Mobile(const QString& v) { set(sh_Mobile_, v); }
  QString sh_avatarUrl() const { return get(sh_avatarUrl_); }
  void setSh_avatarUrl(const QString& v) { set(sh_avatarUrl_, v); }
  int shUserState() const { return shUserState_; }
  void setShUserState(int v) { shUserState_ = v; }
  QString sh_Username() const { return get(sh_Username_); }
  void setSh_Username(const QString& v) { set(sh_Username_, v); }
  QString sh_Password() const { return get(sh_Password_); }
  void setSh_Password(const QString& v) { set(sh_Password_, v); }
  QString sh_hx_account() const { return get(sh_hx_account_); }
  void setSh_hx_account(const QString& v) { set(sh_hx_account_, v); }
  QString sh_hx_passwd() const { return get(sh_hx_passwd_); }
  void setSh_hx_passwd(const QString& v) { set(sh_hx_passwd_, v); }
  QString sh_InviteCode() const { return get(sh_InviteCode_); }

  void setSHPropertyWithDictionary(const QJsonObject& dic);

 private:
  // The returned copy is made while the lock is held; handing out a reference would let a reader
  // touch the text during a write.
  QString get(const QString& f) const {
    std::lock_guard lock(mutex_);
    return f;
  }
  // The mutex is not recursive, so this must not be called with it already held.
  void set(QString& f, const QString& v) {
    std::lock_guard lock(mutex_);
    f = v;
  }
  mutable std::mutex mutex_;
  std::atomic<int> shUserState_{0};
  QString sh_UserID_{""}, sh_AccessToken_{""}, sh_Nickname_, sh_Mobile_, sh_avatarUrl_;
  QString sh_Username_, sh_Password_, sh_hx_account_, sh_hx_passwd_, sh_InviteCode_;
};
