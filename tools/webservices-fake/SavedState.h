#pragma once
// The local stand-in's users' data kept in a file from start to start (--state <file>,
// which scripts/run passes): the accounts with their tokens, chat accounts, avatars and
// the next user id (login passwords as salted digests only), each user's points and
// sign-in, address book and wallet, the warranty cards with their photos, the orders
// paid, who drew the offers' lottery on which day and who opened the red packet, each
// user's linked social accounts, followed stores, ratings and paid bookings, the
// installation service's bookings and the user the last payment page was shown to.
// Without it the stand-in keeps everything in memory, as the tests' fakes do.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "StandIn.h"

namespace hc::fakes {
class AccountServicesFake;
class AddressServicesFake;
class PointsServicesFake;
class WalletServicesFake;
class WarrantyServicesFake;
}  // namespace hc::fakes

namespace hc::standin {

// The services whose data the file keeps.
struct KeptServices {
  hc::fakes::AccountServicesFake& accounts;
  hc::fakes::PointsServicesFake& points;
  hc::fakes::AddressServicesFake& addresses;
  hc::fakes::WalletServicesFake& wallet;
  hc::fakes::WarrantyServicesFake& warranty;
  PaidOrders paid;
  KeptPrizes prizes;
  KeptRecords records;
};

class StateFile {
 public:
  // A file larger than this is not ours (the avatars and invoice photos it holds are a few
  // MiB each at most).
  static constexpr qint64 kMaxBytes = qint64(256) << 20;

  StateFile(QString path, KeptServices services);

  // Everything the services hold as one JSON object, and the same given back to them.
  QJsonObject collect() const;
  void apply(const QJsonObject& state);

  // Reads the file into the services: true when it did, or when there is no file yet
  // (the services keep what they hold); false with the reason when it cannot be read or
  // holds no state of the stand-in's (the file is then left as it is, for its owner).
  bool load(QString* why);
  // Writes what the services hold when it differs from what was last read or written:
  // the file is replaced whole (never left half written) and only its owner may read it
  // (it holds tokens and chat passwords). False with the reason when it cannot be.
  bool save(QString* why);

 private:
  QString path_;
  KeptServices services_;
  QByteArray written_;
};

}  // namespace hc::standin
