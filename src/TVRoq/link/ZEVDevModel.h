#pragma once
// One TV or TV dongle as the phone knows it, and the device-type codes the TV module
// branches on.

#include <QString>

// Device-type codes, as carried by ZEVDevModel::m_spType and ZEVCurState::m_deviceType.
enum ZEVDeviceTypeCode : int {
  ZEVDeviceZevcast = 0,       // "zevcast"
  ZEVDeviceZevdgtv = 1,       // "zevdgtv"
  ZEVDeviceLinuxTV = 2,       // "linuxTV"
  ZEVDeviceAndroidTV = 3,     // "AndroidTV"
  ZEVDeviceTVRqTV = 4,        // "TVRqTV": session members, second control port
  ZEVDeviceThirdPartTV = 5,   // "thirdPartTV"
  ZEVDeviceAndroidTVNew = 6,  // "AndroidTVNew"
  ZEVDevicePortScan = 7,      // found by the port scan
  ZEVDeviceUnknown = 8,       // any other product text; the start value
};

class ZEVDevModel {
 public:
  ZEVDevModel() = default;

  // Code of a new-dialect discovery reply's product text (exact comparison; "router"
  // is handled by the discovery itself and answers 8 here).
  static int typeForNewDialectProduct(const QString& product);
  // Code of an old-dialect discovery reply's product text: "zevcast" is 0, any other 3.
  static int typeForOldDialectProduct(const QString& product);
  // Code of the connect-time device-type answer (case ignored).
  static int typeForTypeQueryAnswer(const QString& answer);

  const QString& m_spName() const { return spName_; }
  void setM_spName(const QString& v) { spName_ = v; }
  const QString& m_spIp() const { return spIp_; }
  void setM_spIp(const QString& v) { spIp_ = v; }
  // Null for records of the port scan and of the history store.
  const QString& m_spProd() const { return spProd_; }
  void setM_spProd(const QString& v) { spProd_ = v; }
  int m_spType() const { return spType_; }
  void setM_spType(int v) { spType_ = v; }
  bool m_isNewDEService() const { return isNewDEService_; }
  void setM_isNewDEService(bool v) { isNewDEService_ = v; }
  // Row state on the search screen: 0 connecting, 1 connected, 2 not connected.
  int m_status() const { return status_; }
  void setM_status(int v) { status_ = v; }

 private:
  QString spName_{QLatin1String("")};
  QString spIp_{QLatin1String("")};
  QString spProd_{QLatin1String("")};
  int spType_ = ZEVDeviceUnknown;
  bool isNewDEService_ = false;
  int status_ = 2;
};
