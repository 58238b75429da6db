/*
 * Turns the services' in-memory data into one compact JSON text and back. At start load() checks
 * the file and hands its object to apply(), which gives each service its part; later save()
 * gathers the parts through collect() and writes them. Both remember the last text in written_,
 * which is how save() tells that nothing changed.
 */
#include "SavedState.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStringList>

#include "AccountServicesFake.h"
#include "AddressServicesFake.h"
#include "PayServicesFake.h"
#include "PointsServicesFake.h"
#include "WarrantyServicesFake.h"

namespace hc::standin {

namespace {
// The file's layout; a file of another version is refused rather than half read.
constexpr int kVersion = 1;
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}  // namespace

// The services are held by reference, so they must outlive this object.
StateFile::StateFile(QString path, KeptServices services)
    : path_(std::move(path)), services_(std::move(services)) {}

QJsonObject StateFile::collect() const {
  QStringList paid(services_.paid->cbegin(), services_.paid->cend());
  // Sorted so that the same orders give the same text whatever order the container yields them in;
  // otherwise save() could rewrite unchanged data.
  paid.sort();
  return QJsonObject{{"version", kVersion},
                     {"accounts", services_.accounts.state()},
                     {"points", services_.points.state()},
                     {"addresses", services_.addresses.state()},
                     {"wallet", services_.wallet.state()},
                     {"warranty", services_.warranty.state()},
                     {"paidOrders", QJsonArray::fromStringList(paid)},
                     {"offerPrizes", services_.prizes->state()},
                     {"users", services_.records->state()}};
}

void StateFile::apply(const QJsonObject& state) {
  services_.accounts.restore(state.value("accounts").toObject());
  services_.points.restore(state.value("points").toObject());
  services_.addresses.restore(state.value("addresses").toObject());
  services_.wallet.restore(state.value("wallet").toObject());
  services_.warranty.restore(state.value("warranty").toObject());
  // Emptied first, so orders paid before the restore do not survive it; a state without
  // "paidOrders" leaves none.
  services_.paid->clear();
  for (const QJsonValue& v : state.value("paidOrders").toArray()) {
    services_.paid->insert(v.toString());
  }
  services_.prizes->restore(state.value("offerPrizes").toObject());
  services_.records->restore(state.value("users").toObject());
}

bool StateFile::load(QString* why) {
  QFile file(path_);
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly)) {
    if (why) *why = file.errorString();
    return false;
  }
  if (file.size() > kMaxBytes) {
    if (why) *why = QStringLiteral("larger than %1 bytes").arg(kMaxBytes);
    return false;
  }
  // The limit holds for the read too, should the file grow after its size was checked.
  const QByteArray text = file.read(kMaxBytes + 1);
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    if (why) *why = QStringLiteral("not a JSON object: ") + error.errorString();
    return false;
  }
  const QJsonObject state = document.object();
  // A missing or non-numeric version reads as 0 and is refused as well.
  if (state.value("version").toInt() != kVersion) {
    if (why)
      *why = QStringLiteral("not a state file of this stand-in (version %1)")
                 .arg(state.value("version").toInt());
    return false;
  }
  // Reached only after every check, so a refused file changes no service.
  apply(state);
  written_ = text;
  return true;
}

bool StateFile::save(QString* why) {
  const QByteArray text = QJsonDocument(collect()).toJson(QJsonDocument::Compact);
  if (text == written_) return true;
  // A new file is made for its owner only before anything is written to it; the saving
  // file keeps the permissions of the file it replaces.
  if (!QFile::exists(path_)) {
    QFile made(path_);
    if (!made.open(QIODevice::WriteOnly) || !made.setPermissions(kOwnerOnly)) {
      if (why) *why = made.errorString();
      return false;
    }
  }
  QSaveFile file(path_);
  // The old file stays in place until commit() renames the new one over it; a short write stops
  // before that.
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    if (why) *why = file.errorString();
    return false;
  }
  // Set only after the commit, so a failed save is tried again at the next call.
  written_ = text;
  return true;
}

}  // namespace hc::standin
