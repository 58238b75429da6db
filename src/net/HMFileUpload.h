#pragma once
// One upload to the file server, shared by the two upload handlers: the signed address
// of a field name ("fkey"), a multipart body with that one file part, and the reading
// of the answer ({"code": 0, "url": …}). Each upload reports only to the completion
// and the progress it was started with.

#include <QByteArray>
#include <QString>
#include <functional>

namespace HMFileUpload {

// (true, the answer's "url" or a null text when it has none) for an answer whose "code"
// is 0; (false, null) for any other answer and for every failure. On the main thread.
using Completion = std::function<void(bool ok, const QString& url)>;
// A progress text ("40% completed"), on the main thread.
using Progress = std::function<void(const QString& text)>;

// The file server's upload address: "/v1/fileupload/file?appkey=…&time=…&uid=…&ak=…
// &vuid=…&fkey=…&sign=…", signed with the file server's suffix over the six entries.
QString uploadUrl(const QString& fkey);
// The current local time as "yyyyMMddHHmmss" + "." + extension.
QString fileName(const QString& extension);
QString progressText(qint64 sent, qint64 total);

// POSTs `content` as the one part named `fkey`. `progress` may be empty.
void upload(const QString& fkey, const QByteArray& content, const QString& fileName,
            const QByteArray& contentType, Completion done, Progress progress);

}  // namespace HMFileUpload
