/*
 * Reports how the network can be reached and tells handlers when that changes. The system's
 * signals, the simulation calls and the start of monitoring all lead to changed(), which works out
 * the status, compares it with the last one reported and passes on only a difference. A simulated
 * status takes precedence over the system's wherever the status is read, whether or not monitoring
 * runs.
 */
#include "platform/net/Reachability.h"

#include "platform/core/AppContext.h"

#include <QNetworkInformation>
#include <QObject>

namespace platform::net {

Reachability& Reachability::shared() {
  return core::AppContext::current().service<Reachability>();
}

Reachability::Reachability() : guard_(std::make_unique<QObject>()) {}
Reachability::~Reachability() = default;

Reachability::Status Reachability::systemStatus() const {
  QNetworkInformation* info = QNetworkInformation::instance();
  if (!info || !info->supports(QNetworkInformation::Feature::Reachability)) {
    return Status::ViaWiFi;  // no backend: a desktop on a wired or Wi-Fi network
  }
  switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
      return Status::NotReachable;
    // A backend that cannot tell counts as reachable, so isReachable() turns false only on a
    // definite Disconnected or a simulated status.
    case QNetworkInformation::Reachability::Unknown:
      return Status::ViaWiFi;
    default:
      break;
  }
  return info->transportMedium() == QNetworkInformation::TransportMedium::Cellular
             ? Status::ViaWWAN
             : Status::ViaWiFi;
}

Reachability::Status Reachability::status() const {
  return simulated_ ? simulatedStatus_ : systemStatus();
}

bool Reachability::isReachable() const {
  const Status s = status();
  return s == Status::ViaWiFi || s == Status::ViaWWAN;
}

void Reachability::setChangeHandler(ChangeHandler handler) { handler_ = std::move(handler); }

void Reachability::addObserver(QObject* context, ChangeHandler handler) {
  observers_.emplace_back(context, std::move(handler));
}

void Reachability::startMonitoring() {
  if (!backendTried_) {
    // Set before the attempt, so a failed load is not retried and a restart does not connect the
    // signals twice.
    backendTried_ = true;
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
      QNetworkInformation* info = QNetworkInformation::instance();
      QObject::connect(info, &QNetworkInformation::reachabilityChanged, guard_.get(),
                       [this] { changed(); });
      QObject::connect(info, &QNetworkInformation::transportMediumChanged, guard_.get(),
                       [this] { changed(); });
    }
  }
  monitoring_ = true;
  // The system's status is never Unknown, so this makes every start report the current status at
  // once, even if it equals the one reported before a stop.
  lastReported_ = Status::Unknown;
  changed();
}

void Reachability::stopMonitoring() { monitoring_ = false; }

void Reachability::simulate(Status status) {
  simulated_ = true;
  simulatedStatus_ = status;
  changed();
}

void Reachability::clearSimulation() {
  simulated_ = false;
  changed();
}

void Reachability::changed() {
  if (!monitoring_) return;
  const Status now = status();
  if (now == lastReported_) return;
  lastReported_ = now;
  if (handler_) handler_(now);
  std::erase_if(observers_, [](const auto& o) { return !o.first; });
  const auto observers = observers_;  // a handler may add another
  for (const auto& [context, handler] : observers) {
    // Checked again because an earlier handler in this round may have destroyed the context.
    if (context) handler(now);
  }
}

}  // namespace platform::net
