#pragma once
// The warranty module's request packets: the address, the parameter object, the
// transport type and the completion the transport calls with its outcome. The
// completion is always let go on the main thread. `VSBaseHttpPacket` adds the method.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <type_traits>

#include "VSBaseModel.h"
#include "VSResultData.h"

// (context, outcome): the context is the transport's task for a failed GET, else
// nothing; the outcome is the decoded reply, the transport error, or nothing.
using VSPacketCompletion =
    std::function<void(const platform::net::HttpTaskPtr& context, const VSValue& outcome)>;

// A packet's parameter object: a record, any other value (a plain dictionary …), or
// nothing. The transport sends only records.
struct VSParm {
  VSParm() = default;
  template <typename T>
  requires std::is_base_of_v<VSBaseModel, T> VSParm(std::shared_ptr<T> record)
      : model(std::move(record)) {}
  VSParm(const QJsonObject& object) : plain(object) {}

  VSModelPtr model;
  QJsonValue plain = QJsonValue(QJsonValue::Undefined);
};

class VSBasePacket {
 public:
  VSBasePacket() = default;
  VSBasePacket(const VSBasePacket&) = delete;
  VSBasePacket& operator=(const VSBasePacket&) = delete;
  // Lets go of the completion on the main thread.
  virtual ~VSBasePacket();

  // A new packet with the three values; its type stays 0 (HTTP).
  static std::shared_ptr<VSBasePacket> createPacketUrl_parm_callBack(const QString& url,
                                                                     const VSParm& parm,
                                                                     VSPacketCompletion callBack);

  QString apiUrl() const { return apiUrl_; }
  void setApiUrl(const QString& url) { apiUrl_ = url; }
  const VSParm& packetParm() const { return packetParm_; }
  void setPacketParm(const VSParm& parm) { packetParm_ = parm; }
  // 0 HTTP, 1 HTTPS, 2 TCP, 3 UDP.
  qint32 packetType() const { return packetType_; }
  void setPacketType(qint32 type) { packetType_ = type; }
  const VSPacketCompletion& completeBlock() const { return completeBlock_; }
  void setCompleteBlock(VSPacketCompletion block) { completeBlock_ = std::move(block); }

  // Drops the completion (a running exchange goes on, and its outcome is dropped).
  void cancelFromMessageCenter() { releaseBlocksOnMainThread(); }
  // Moves the completion out and lets it go on the main thread: at once there, else
  // posted without waiting.
  void releaseBlocksOnMainThread();
  static void releaseSelfBlocks(QList<VSPacketCompletion> blocks);

 protected:
  template <typename P>
  static std::shared_ptr<P> make(const QString& url, const VSParm& parm, VSPacketCompletion cb) {
    auto p = std::make_shared<P>();
    p->setApiUrl(url);
    p->setPacketParm(parm);
    p->setCompleteBlock(std::move(cb));
    return p;
  }

 private:
  QString apiUrl_;
  VSParm packetParm_;
  qint32 packetType_ = 0;
  VSPacketCompletion completeBlock_;
};
using VSBasePacketPtr = std::shared_ptr<VSBasePacket>;

class VSBaseHttpPacket : public VSBasePacket {
 public:
  static std::shared_ptr<VSBaseHttpPacket> createPacketUrl_parm_callBack(
      const QString& url, const VSParm& parm, VSPacketCompletion callBack) {
    return make<VSBaseHttpPacket>(url, parm, std::move(callBack));
  }

  // 0 GET (a new packet), 1 POST; 2 and 3 send nothing.
  qint32 methodType() const { return methodType_; }
  void setMethodType(qint32 method) { methodType_ = method; }

 private:
  qint32 methodType_ = 0;
};
