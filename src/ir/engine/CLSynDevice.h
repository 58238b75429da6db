/*
 * Holds five independent values describing a remote; getters return copies and setters replace one
 * field without touching or checking the others.
 */
#pragma once
// A remote as the cloud synchronisation of remotes would describe it.

#include <QString>

class CLSynDevice {
 public:
  // Leaves the four texts null and the index 0 until the setters are called.
  CLSynDevice() = default;
  // initSynDeviceWith_type_brand_index_name
  CLSynDevice(const QString& remoteId, const QString& type, const QString& brand, qint64 index,
              const QString& name);

  QString remote_id() const { return remote_id_; }
  void setRemote_id(const QString& v) { remote_id_ = v; }
  QString type() const { return type_; }
  void setType(const QString& v) { type_ = v; }
  QString brand() const { return brand_; }
  void setBrand(const QString& v) { brand_ = v; }
  QString name() const { return name_; }
  void setName(const QString& v) { name_ = v; }
  qint64 index() const { return index_; }
  void setIndex(qint64 v) { index_ = v; }

 private:
  QString remote_id_, type_, brand_, name_;
  // Needs its initialiser: the default constructor sets nothing itself.
  qint64 index_ = 0;
};
