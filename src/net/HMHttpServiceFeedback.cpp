/*
 * Posts a user's feedback and turns the server's reply into one yes or no for the page that sent
 * it. A public request call builds a fresh request object, stores the caller and the optional
 * callback in it and only then sends, because the upload path copies both when it starts. Without
 * a picture the reply comes back through the base class's virtual handlers, with one through a
 * lambda on a serial queue. Both ways end in report, which moves to the main queue.
 */
#include "HMHttpServiceFeedback.h"

#include <QJsonObject>

#include "UIImage.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/net/HttpClient.h"

namespace {
const QString kFeedback = "Feedback";
const QByteArray kBoundary = "AaB03x";

// True only for a non-null QImage under "data". The type is tested first, so a text such as "#" or
// a missing entry returns false and leaves `picture` untouched.
bool pictureOf(const QVariantMap& info, QImage* picture) {
  const QVariant data = info.value("data");
  if (data.metaType().id() != QMetaType::QImage) return false;
  *picture = data.value<QImage>();
  return !picture->isNull();
}
}  // namespace

// The delegate sits behind a shared_ptr so that a reply handler can copy the pointer and work
// without this object.
HMHttpServiceFeedback::HMHttpServiceFeedback() : delegate_(std::make_shared<Delegate>()) {}

// Looked up in the current application context on each call. The requestFeedbackUpdate overloads
// leave this instance's own delegate_ and accepted_ alone.
HMHttpServiceFeedback& HMHttpServiceFeedback::sharedInstance() {
  return *platform::core::AppContext::current()
              .service<HMSharedRequest<HMHttpServiceFeedback>>()
              .object;
}

QString HMHttpServiceFeedback::scriptUrl() {
  return serverAddress("voiceContent") + "/redozoviru/index.php";
}

// A template so that a raw pointer and a shared_ptr each reach the matching set overload of the
// delegate.
template <typename Caller>
void HMHttpServiceFeedback::sendFor(const QVariantMap& info, const Caller& caller,
                                    std::function<void()> accepted) {
  // The request in flight holds this object, and it holds the caller's reference.
  auto request = std::make_shared<HMHttpServiceFeedback>();
  request->delegate_->set(caller);
  // Wrapped even when no callback was given, so the pointer is set but the function inside may be
  // empty. That is why report tests both.
  request->accepted_ = std::make_shared<const std::function<void()>>(std::move(accepted));
  request->send(info);
}

void HMHttpServiceFeedback::requestFeedbackUpdate(const QVariantMap& info,
                                                  HMHttpServiceFeedbackDelegate* caller) {
  sendFor(info, caller);
}

void HMHttpServiceFeedback::requestFeedbackUpdate(
    const QVariantMap& info, const std::shared_ptr<HMHttpServiceFeedbackDelegate>& caller) {
  sendFor(info, caller);
}

void HMHttpServiceFeedback::requestFeedbackUpdate(const QVariantMap& info,
                                                  HMHttpServiceFeedbackDelegate* caller,
                                                  std::function<void()> accepted) {
  sendFor(info, caller, std::move(accepted));
}

void HMHttpServiceFeedback::send(const QVariantMap& info) {
  QImage picture;
  // The picture read here only decides the path; sendHttpPostImage reads it from `info` again.
  if (pictureOf(info, &picture)) {
    sendHttpPostImage(info);
    return;
  }
  QJsonObject form;
  for (auto it = info.begin(); it != info.end(); ++it) {
    // A "data" of "#" is text and goes along, while a null QImage is left out of the form.
    if (it.value().metaType().id() == QMetaType::QString) {
      form.insert(it.key(), it.value().toString());
    }
  }
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      httpBodyWithParameters(form), "POST", scriptUrl(), kFeedback);
}

HMHttpServiceFeedback::MultipartBody HMHttpServiceFeedback::multipartBodyOf(
    const QVariantMap& info, const QByteArray& jpeg) {
  QList<QPair<QByteArray, QByteArray>> fields;
  for (auto it = info.begin(); it != info.end(); ++it) {
    if (it.key() == "data") continue;
    fields.append({it.key().toUtf8(), it.value().toString().toUtf8()});
  }
  // The boundary may not turn up in a name, a value or the JPEG bytes, or the receiver would end a
  // part in the middle of its content.
  auto occurs = [&](const QByteArray& boundary) {
    if (jpeg.contains(boundary)) return true;
    for (const auto& f : fields) {
      if (f.first.contains(boundary) || f.second.contains(boundary)) return true;
    }
    return false;
  };
  QByteArray boundary = kBoundary;
  // Draws again until the candidate is absent. Halves of 1 and 2 give "AaB03x-0000000100000002":
  // the zero padding keeps the suffix at 16 hex digits.
  while (occurs(boundary)) {
    auto& r = platform::core::Random::shared();
    boundary =
        kBoundary + '-' +
        QByteArray::number(qulonglong(r.next()) << 32 | r.next(), 16).rightJustified(16, '0');
  }
  // Delimiters in the body carry two dashes more than the boundary named in the header.
  const QByteArray line = "--" + boundary;
  QByteArray body;
  for (const auto& f : fields) {
    body += line + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + f.first + "\"\r\n\r\n";
    body += f.second + "\r\n";
  }
  body += line + "\r\n";
  body += "Content-Disposition: form-data; name=\"data\"; filename=\"image.jpg\"\r\n";
  body += "Content-Type: image/jpeg\r\n\r\n";
  body += jpeg;
  // The line break before the last delimiter belongs to the delimiter, not to the picture, and the
  // two closing dashes end the whole body.
  body += "\r\n" + line + "--";
  return {boundary, body};
}

// Expects `info` to hold a picture: send has checked that, and the result of pictureOf is not
// looked at again here.
void HMHttpServiceFeedback::sendHttpPostImage(const QVariantMap& info) {
  using namespace platform::net;
  QImage picture;
  pictureOf(info, &picture);
  const MultipartBody multipart = multipartBodyOf(info, UIImage::jpegData(picture, 1.0));
  HttpRequest request;
  request.method = "POST";
  request.url = QUrl(scriptUrl());
  request.timeoutMs = 10000;
  request.setHeader("Content-Type", "multipart/form-data; boundary=" + multipart.boundary);
  request.setHeader("Content-Length", QByteArray::number(multipart.body.size()));
  request.body = multipart.body;
  auto delegate = delegate_;
  HttpClient::shared().send(
      std::move(request), platform::core::makeSerialQueue("request Feedback"),
      [delegate, then = accepted_](const HttpResponse& r) {
        // The body must match byte for byte, so "ok" with a line break after it counts as a
        // refusal. The form path applies the same test in its own handler; keep the two alike.
        report(delegate, then, !r.failed() && r.status == 200 && r.body == "ok");
      });
}

void HMHttpServiceFeedback::resultOfFeedback(bool accepted) {
  report(delegate_, accepted_, accepted);
}

void HMHttpServiceFeedback::report(const std::shared_ptr<Delegate>& delegate,
                                   const std::shared_ptr<const std::function<void()>>& then,
                                   bool accepted) {
  // Everything is captured by value, so the delegate holder and the callback live until the block
  // has run.
  platform::core::dispatchMain([delegate, then, accepted] {
    if (accepted && then && *then) (*then)();
    delegate->with(
        [&](HMHttpServiceFeedbackDelegate& d) { d.resultOfWebRequestFeedback(accepted); });
  });
}

void HMHttpServiceFeedback::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  if (requestName != kFeedback) return;
  resultOfFeedback(statusCode == 200 && responseString == "ok");
}

// A transport failure reaches the caller as a plain refusal.
void HMHttpServiceFeedback::responseError(const platform::net::HttpError&) {
  resultOfFeedback(false);
}
