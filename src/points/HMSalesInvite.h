#pragma once
// The sales-invitation page as far as its request needs it: it reports the code the
// user typed and keeps the last answer. Its screen comes later.

#include <QJsonObject>
#include <optional>

#include "HMHttpServiceSalesInvitedCode.h"
#include "platform/ui/ViewController.h"

class HMSalesInvite : public platform::ui::ViewController,
                      public HMHttpServiceSalesInvitedCodeDelegate {
  Q_OBJECT

 public:
  explicit HMSalesInvite(QObject* parent = nullptr);

  void requestSalesInvitedCode(const QString& code);
  // On the main thread.
  void resultOfRequest_parameters(int flag, const std::optional<QJsonObject>& dic) override;

  // The last result: flag (-1 before any) and, on a refusal, the answer ("msg").
  int lastFlag() const { return lastFlag_; }
  std::optional<QJsonObject> lastResult() const { return lastResult_; }

 signals:
  void salesInvitedCodeAnswered(int flag);

 private:
  std::shared_ptr<HMHttpServiceSalesInvitedCode> request_;
  int lastFlag_ = -1;
  std::optional<QJsonObject> lastResult_;
};
