#pragma once
// The warranty module's transport centres. Only the HTTP centre works: it sends a
// packet's parameters (a record's dictionary form; anything else goes without
// parameters) by GET or POST with the shared header fields and hands the packet's
// completion the decoded answer or the error, on the main thread. The HTTPS, TCP and UDP
// centres have no operations: no packet type but 0 has a centre.
//
// Logs: "JSON: <path>" for a GET answered, "Error: <error>" for a GET failed; never a
// parameter, an answer or a token.

#include <QMap>
#include <QString>
#include <memory>

#include "VSBasePacket.h"
#include "VSHTTPSessionManager.h"
#include "VSSingleInstance.h"

// VSBaseHandleMessageCenter (protocol and base): `shareInstance` and `sendPacketHandle`.
class VSBaseHandleMessageCenter {
 public:
  virtual ~VSBaseHandleMessageCenter() = default;
  virtual void sendPacketHandle(const VSBasePacketPtr& packet) = 0;
};

class VSHttpHandleMessageCenter : public VSBaseHandleMessageCenter,
                                  public VSSingleInstance<VSHttpHandleMessageCenter> {
 public:
  // Sends a VSBaseHttpPacket: method 0 GET, 1 POST; 2 and 3 nothing; any other number
  // calls the completion at once with two empty values. Other packets send nothing.
  void sendPacketHandle(const VSBasePacketPtr& packet) override;
  // Installs a fresh request serialiser carrying these header fields.
  void setHTTPRequestHeaders(const QMap<QString, QString>& headers);

  // The client manager, made on first use.
  VSHTTPSessionManager& vs_operationManager();
  void setVs_operationManager(std::unique_ptr<VSHTTPSessionManager> manager);

  // What a packet's parameter object sends: a parameter record's own form when it gives
  // one, else a record's dictionary form; nothing for anything else.
  static QJsonObject parametersOf(const VSParm& parm);

 private:
  friend class platform::core::AppContext;  // builds the one instance
  VSHttpHandleMessageCenter() = default;
  std::unique_ptr<VSHTTPSessionManager> manager_;
};

class VSHttpsHandleMessageCenter : public VSBaseHandleMessageCenter {};
class VSTcpHandleMessageCenter : public VSBaseHandleMessageCenter {};
class VSUdpHandleMessageCenter : public VSBaseHandleMessageCenter {};
