#pragma once
// Endpoints of the web-services fake for the upload, feedback and voice services, on top
// of a WebServicesFake (which keeps routing, recording and the signature checks).
//
//   WebServicesFake fake;
//   fake.useForAllServers();
//   hc::fakes::serveContentScript(fake);
//   hc::fakes::serveFileUploads(fake, fileSuffix);

#include <QJsonObject>
#include <QString>
#include <functional>

#include "WebServicesFake.h"

namespace hc::fakes {

// The voice-and-content server's script "/redozoviru/index.php", shared by feedback and
// voice parsing:
// - feedback (a form or a multipart body whose "dazavidori_userfeedback" is "true")
//   answers exactly "ok" (text/plain);
// - voice parsing (a form whose one field "phonekeyword" holds a JSON object) answers
//   `voice` of that object as JSON; by default {"header": "RaravAzoz", "answer": the
//   keyword};
// - anything else answers "data format error".
void serveContentScript(WebServicesFake& fake,
                        std::function<QJsonObject(const QJsonObject& phoneKeyword)> voice = {});

// Whether a request is a feedback: its field "dazavidori_userfeedback" (form or multipart)
// is "true".
bool isFeedback(const RecordedRequest& r);

// The file server's "/v1/fileupload/file": a POST whose query is signed with `suffix`
// over appkey, time, uid, ak, vuid and fkey, and whose one part is named by "fkey",
// answers {"code": 0, "url": "<fake>/files/<file name>"}; anything else answers
// {"code": 1, "msg": what was wrong}.
void serveFileUploads(WebServicesFake& fake, const QString& suffix);

}  // namespace hc::fakes
