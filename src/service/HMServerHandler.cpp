#include "HMServerHandler.h"

#include <QJsonArray>

#include "platform/core/AppContext.h"

HMServerHandler& HMServerHandler::sharedInstance() {
  return platform::core::AppContext::current().service<HMServerHandler>();
}

HMServerHandler::HMServerHandler() = default;

bool HMServerHandler::isDocument(const QJsonObject& doc) {
  return doc.value(QStringLiteral("version_id")).isDouble() &&
         doc.value(QStringLiteral("start_tick")).isDouble() &&
         doc.value(QStringLiteral("end_tick")).isDouble() &&
         doc.value(QStringLiteral("items")).isArray();
}

void HMServerHandler::setDynamicObj(const std::optional<QJsonObject>& doc) {
  dynamicObj_ = doc;
  emit dynamicObjChanged();
}

void HMServerHandler::requestServerDataWithBlock(Block block) {
  serverDataBlock_ = std::move(block);
  if (!httpService_) {
    httpService_ = std::make_shared<HMHttpServiceDynamic>();
    httpService_->setDelegate(this);
  }
  const qint64 version =
      dynamicObj_ ? dynamicObj_->value(QStringLiteral("version_id")).toInteger() : 0;
  httpService_->requestWithId(version);
}

void HMServerHandler::resultOfRequest_parameters(qint64 flag, const QJsonValue& parameters) {
  int result = 2;
  if (flag == 0) {
    const QJsonObject answer = parameters.toObject();
    const QJsonObject data = answer.value(QStringLiteral("data")).toObject();
    if (answer.value(QStringLiteral("code")).toInteger(-1) != 0) {
      result = 1;
    } else if (answer.value(QStringLiteral("action")).toInteger() == 2) {
      result = isDocument(data) ? 0 : 1;
      if (result == 0) setDynamicObj(data);
    } else {
      result = 3;
    }
  } else if (flag == 1) {
    result = 1;
  }
  if (serverDataBlock_) serverDataBlock_(result, QVariant());
}
