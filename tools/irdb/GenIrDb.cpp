// Builds the shipped infrared code database from the readable source data in
// resources/ir/source and checks it against the packaged JSON tables.
//
//   gen_irdb <resources/ir folder> <settings json> <output ir.db>
//
// Code sets are composed here from frame encodings (published pulse-distance and
// pulse-width timings) and per-type key maps; every code set is sealed with the storage
// key from the settings, the same way the app seals the code sets it imports.

#include <openssl/evp.h>
#include <sqlite3.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Ends the process through std::exit, so callers need no error path after it. Destructors of
// locals do not run: a run stopped midway leaves its ".tmp" database behind for the next run to
// remove.
[[noreturn]] void fail(const QString& message) {
  std::fprintf(stderr, "gen_irdb: %s\n", qPrintable(message));
  std::exit(1);
}

// Only unreadable files and malformed JSON stop here. A member that is absent or of another type
// later reads as an empty object, empty array, 0 or empty string, so callers check the values they
// depend on.
QJsonDocument readJson(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read ") + path);
  QJsonParseError err{};
  QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
  if (err.error != QJsonParseError::NoError) {
    fail(path + QStringLiteral(": ") + err.errorString());
  }
  return doc;
}

// The one place that seals: pretty-printed JSON padded with spaces to a multiple of 16
// UTF-16 code units, UTF-8, one gzip member, AES-128-ECB with PKCS#7 padding.
QByteArray seal(const QJsonObject& object, const QString& keyHex) {
  // The padding counts UTF-16 units, not UTF-8 bytes: 35 units get 13 spaces to reach 48. Trailing
  // spaces are legal JSON whitespace, so the text still parses with them in place.
  QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
  while (text.size() % 16 != 0) text.append(QLatin1Char(' '));
  const QByteArray plain = text.toUtf8();

  z_stream zs{};
  // A windowBits value of 31 is 15 (the largest window) plus 16, which makes zlib write a gzip
  // header and trailer instead of its own.
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    fail(QStringLiteral("deflateInit2 failed"));
  }
  // The whole input goes through one deflate call, so the buffer must hold the worst case that
  // deflateBound gives for this stream.
  QByteArray gz(int(deflateBound(&zs, uLong(plain.size()))) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  zs.avail_in = uInt(plain.size());
  zs.next_out = reinterpret_cast<Bytef*>(gz.data());
  zs.avail_out = uInt(gz.size());
  // With Z_FINISH only Z_STREAM_END means that all input was taken and the trailer written; Z_OK
  // here would mean the output buffer ran out.
  if (deflate(&zs, Z_FINISH) != Z_STREAM_END) fail(QStringLiteral("deflate failed"));
  gz.resize(int(zs.total_out));
  deflateEnd(&zs);

  // Digits past the first 32 are ignored. A setting that is absent decodes to zero bytes and stops
  // the run at the first code set sealed.
  const QByteArray key = QByteArray::fromHex(keyHex.toLower().left(32).toLatin1());
  if (key.size() != 16) fail(QStringLiteral("the storage key must be 32 hexadecimal digits"));
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // PKCS#7 padding adds 1 to 16 bytes, so 16 spare bytes are enough. For 100 bytes in, the update
  // writes 96 (n1) and the final call 16 (n2), 112 in all; 96 bytes in also give 112, because a
  // full block of padding is added.
  QByteArray out(gz.size() + 16, '\0');
  int n1 = 0, n2 = 0;
  const bool ok =
      EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr,
                         reinterpret_cast<const unsigned char*>(key.constData()), nullptr) == 1 &&
      EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                        reinterpret_cast<const unsigned char*>(gz.constData()), gz.size()) == 1 &&
      EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) fail(QStringLiteral("AES failed"));
  out.resize(n1 + n2);
  return out;
}

// Timings of one remote protocol as read from encodings.json. Each pair is a mark and a space in
// microseconds, the carrier is in hertz, and codeObject turns the times into carrier cycles.
struct Encoding {
  int carrier = 38000;
  std::pair<int, int> header{0, 0};
  std::pair<int, int> zero{0, 0};
  std::pair<int, int> one{0, 0};
  int stop = 0;  // 0: no stop mark, the last space becomes the gap
  int gap = 0;
  // Field names in sending order; frameBits defines which names exist and stops the run on others.
  QStringList fields;
  // Sent as the repeat part only while repeatSame is false; with repeatSame the whole lead frame
  // is used again and this list is ignored.
  std::vector<std::pair<int, int>> repeatFrame;
  bool repeatSame = false;
  int repeat = 0;  // 0: no "repeat" member
};

// A missing or short array gives 0 for the absent numbers, so optional pairs need no check by the
// caller.
std::pair<int, int> pairOf(const QJsonValue& v) {
  const QJsonArray a = v.toArray();
  return {a.at(0).toInt(), a.at(1).toInt()};
}

Encoding encodingFrom(const QJsonObject& o) {
  Encoding e;
  // Every member is overwritten from the JSON, so the 38000 default in the struct does not stand
  // in for an absent carrier: that reads as 0 and is refused below.
  e.carrier = o.value(QStringLiteral("carrier")).toInt();
  e.header = pairOf(o.value(QStringLiteral("header")));
  e.zero = pairOf(o.value(QStringLiteral("zero")));
  e.one = pairOf(o.value(QStringLiteral("one")));
  e.stop = o.value(QStringLiteral("stop")).toInt();
  e.gap = o.value(QStringLiteral("gap")).toInt();
  for (const QJsonValue& f : o.value(QStringLiteral("fields")).toArray()) e.fields << f.toString();
  for (const QJsonValue& p : o.value(QStringLiteral("repeatFrame")).toArray()) {
    e.repeatFrame.push_back(pairOf(p));
  }
  e.repeatSame = o.value(QStringLiteral("repeatSame")).toBool();
  e.repeat = o.value(QStringLiteral("repeat")).toInt();
  if (e.carrier <= 0 || e.fields.isEmpty()) fail(QStringLiteral("bad encoding"));
  return e;
}

// Inputs for one frame. frameBits masks each value to its field's width; key codes set just
// address and command, while air-conditioner states set address, state and temp.
struct FieldValues {
  int address = 0;
  int command = 0;
  int state = 0;
  int temp = 0;
};

// Bits of one frame, least significant bit of each field first.
std::vector<bool> frameBits(const Encoding& e, const FieldValues& v) {
  std::vector<bool> bits;
  int parity = 0;
  // Only 8-bit fields enter the parity. "xor" therefore covers the full bytes before it: 0x04 then
  // 0x08 gives 0x0C. Sending that byte also folds it into the parity, which returns to 0, so a
  // second "xor" would cover only the bytes after the first.
  auto put = [&](int value, int width) {
    for (int i = 0; i < width; ++i) bits.push_back(((value >> i) & 1) != 0);
    if (width == 8) parity ^= value & 0xFF;
  };
  // The field order fixes both the bit order and what "xor" covers. The fields addr, ~addr, cmd,
  // ~cmd give 32 bits; address 0x04 sends 0x04 and then 0xFB.
  for (const QString& f : e.fields) {
    if (f == QLatin1String("addr"))
      put(v.address & 0xFF, 8);
    else if (f == QLatin1String("~addr"))
      put(~v.address & 0xFF, 8);
    else if (f == QLatin1String("addrHi"))
      put((v.address >> 8) & 0xFF, 8);
    else if (f == QLatin1String("cmd"))
      put(v.command & 0xFF, 8);
    else if (f == QLatin1String("~cmd"))
      put(~v.command & 0xFF, 8);
    else if (f == QLatin1String("xor"))
      put(parity, 8);
    else if (f == QLatin1String("cmd7"))
      put(v.command & 0x7F, 7);
    else if (f == QLatin1String("addr5"))
      put(v.address & 0x1F, 5);
    else if (f == QLatin1String("state"))
      put(v.state & 0xFF, 8);
    else if (f == QLatin1String("~state"))
      put(~v.state & 0xFF, 8);
    else if (f == QLatin1String("temp"))
      put(v.temp & 0xFF, 8);
    else if (f == QLatin1String("~temp"))
      put(~v.temp & 0xFF, 8);
    else
      fail(QStringLiteral("unknown field ") + f);
  }
  return bits;
}

// Rounds to the nearest whole cycle: 560 microseconds at 38000 Hz is 21.28, stored as 21. The
// product is taken in double because a 60000 microsecond gap times 38000 would overflow a 32-bit
// int.
int cycles(int micros, int carrier) {
  return int(std::lround(double(micros) * double(carrier) / 1e6));
}

// One code object: {"codes": [[carrier, a, b, lead..., repeat...]], "repeat": r}.
QJsonObject codeObject(const Encoding& e, const FieldValues& v) {
  std::vector<std::pair<int, int>> lead{e.header};  // mark, space in microseconds
  for (bool b : frameBits(e, v)) lead.push_back(b ? e.one : e.zero);
  // Where a bit is told by the length of its space, a closing mark is needed to end the last
  // space, and the gap follows that mark. Without a stop mark the last bit's own space is replaced
  // by the gap.
  if (e.stop > 0) {
    lead.push_back({e.stop, e.gap});
  } else {
    lead.back().second = e.gap;
  }
  std::vector<std::pair<int, int>> rep = e.repeatSame ? lead : e.repeatFrame;
  // The two counts are pairs, not numbers. A header, 32 bits and a stop mark make 34 lead pairs;
  // with 2 repeat pairs the array holds 3 + 2 * 36 = 75 numbers.
  QJsonArray frame{e.carrier, int(lead.size()), int(rep.size())};
  // Lead comes before repeat, matching the order of the counts, since a reader has only those
  // counts to find where one part ends.
  for (const std::vector<std::pair<int, int>>* part : {&lead, &rep}) {
    for (const auto& [mark, space] : *part) {
      frame.append(cycles(mark, e.carrier));
      frame.append(cycles(space, e.carrier));
    }
  }
  // "codes" holds the frame as its one element. Brace-initialising a QJsonArray from a
  // single QJsonArray is a copy for some compilers and a nesting for others: append.
  QJsonArray codes;
  codes.append(frame);
  QJsonObject code{{QStringLiteral("codes"), codes}};
  if (e.repeat > 0) code.insert(QStringLiteral("repeat"), e.repeat);
  return code;
}

// Air-conditioner state: power bit, mode, wind speed and swing in one byte; temperature
// above 16 degrees in the next.
FieldValues acState(int address, bool power, int mode, int wind, int swing, int temp) {
  FieldValues v;
  v.address = address;
  // Mode 2, wind 3 and swing 1 with power on give 1 + 4 + 48 + 64 = 117 (0x75). The fields do not
  // overlap as long as mode is 0 to 7 and wind is 0 to 3; the values come straight from the source
  // data.
  v.state = (power ? 1 : 0) | (mode << 1) | (wind << 4) | (swing << 6);
  // 26 degrees becomes 10 with the top bit set, 0x8A. With power off the byte is 0 whatever
  // temperature was passed.
  v.temp = power ? (temp - 16) | 0x80 : 0;
  return v;
}

// Builds one code per full state, keyed by that state, since each frame carries all settings at
// once. "states" either lists exact keys under "only", in which case its other members are not
// read, or gives ranges to combine.
QJsonObject acCodeSet(const Encoding& e, int address, const QJsonObject& states) {
  QJsonObject set;
  auto add = [&](int mode, int wind, int swing, int temp) {
    const QString key = QStringLiteral("%1%2%3%4").arg(mode).arg(wind).arg(swing).arg(temp);
    set.insert(key, codeObject(e, acState(address, true, mode, wind, swing, temp)));
  };
  if (states.contains(QStringLiteral("only"))) {
    for (const QJsonValue& k : states.value(QStringLiteral("only")).toArray()) {
      // Takes a key apart as add puts it together: "12026" is mode 1, wind 2, swing 0, 26 degrees.
      // A leading zero lost in the number comes back when the key is rebuilt: "02026" reads as
      // 2026 and is stored as "02026" again.
      const int n = k.toString().toInt();
      add(n / 10000, (n / 1000) % 10, (n / 100) % 10, n % 100);
    }
    return set;
  }
  // "temps" holds the lowest and highest temperature, both included: 16 and 30 give 15 codes for
  // each mode, wind and swing.
  const QJsonArray temps = states.value(QStringLiteral("temps")).toArray();
  for (const QJsonValue& m : states.value(QStringLiteral("modes")).toArray()) {
    for (const QJsonValue& w : states.value(QStringLiteral("winds")).toArray()) {
      for (const QJsonValue& s : states.value(QStringLiteral("swings")).toArray()) {
        for (int t = temps.at(0).toInt(); t <= temps.at(1).toInt(); ++t) {
          add(m.toInt(), w.toInt(), s.toInt(), t);
        }
      }
    }
  }
  // Switching off needs one code only, under the key "0", with both the state and temperature
  // bytes 0.
  if (states.value(QStringLiteral("off")).toBool()) {
    set.insert(QStringLiteral("0"), codeObject(e, acState(address, false, 0, 0, 0, 0)));
  }
  return set;
}

struct Db {
  sqlite3* handle = nullptr;
  // sqlite3_exec runs the statements of a semicolon-separated string in turn, so one call can
  // create both tables and open the transaction.
  void exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(handle, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      fail(QString::fromUtf8(err ? err : "sqlite error"));
    }
  }
};

void bindText(sqlite3_stmt* st, int i, const QString& s) {
  // A null QString is stored as SQL NULL, while an empty one that is not null is stored as empty
  // text.
  if (s.isNull()) {
    sqlite3_bind_null(st, i);
  } else {
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the UTF-8 buffer is gone before the
    // statement runs.
    sqlite3_bind_text(st, i, u.constData(), u.size(), SQLITE_TRANSIENT);
  }
}

void step(sqlite3* db, sqlite3_stmt* st) {
  // An INSERT returns no rows, so success is SQLITE_DONE. A broken PRIMARY KEY shows up here too,
  // which is how a repeated brand id stops the run.
  if (sqlite3_step(st) != SQLITE_DONE) fail(QString::fromUtf8(sqlite3_errmsg(db)));
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) fail(QStringLiteral("usage: gen_irdb <resources/ir> <settings.json> <ir.db>"));
  const QString dir = QString::fromLocal8Bit(argv[1]);
  const QString output = QString::fromLocal8Bit(argv[3]);
  const QString storageKey = readJson(QString::fromLocal8Bit(argv[2]))
                                 .object()
                                 .value(QStringLiteral("keys"))
                                 .toObject()
                                 .value(QStringLiteral("irStorage"))
                                 .toString();

  // Packaged tables the database must agree with.
  QSet<int> typeIds;
  for (const QJsonValue& t : readJson(dir + QStringLiteral("/deviceTypes.json")).array()) {
    typeIds.insert(t.toObject().value(QStringLiteral("id")).toInt());
  }
  const QJsonObject keysObj = readJson(dir + QStringLiteral("/keysObj.json")).object();
  const QJsonObject brandsLan = readJson(dir + QStringLiteral("/BrandsLanMap.json")).object();
  const QJsonObject topBrands = readJson(dir + QStringLiteral("/topBrands.json")).object();

  QMap<QString, Encoding> encodings;
  const QJsonObject encs = readJson(dir + QStringLiteral("/source/encodings.json"))
                               .object()
                               .value(QStringLiteral("encodings"))
                               .toObject();
  // All encodings are converted up front, so a bad one stops the run even if no code set uses it.
  for (auto it = encs.begin(); it != encs.end(); ++it) {
    encodings.insert(it.key(), encodingFrom(it.value().toObject()));
  }

  const QJsonObject codeSrc = readJson(dir + QStringLiteral("/source/codesets.json")).object();
  const QJsonObject keymaps = codeSrc.value(QStringLiteral("keymaps")).toObject();
  const QJsonArray brands = readJson(dir + QStringLiteral("/source/brands.json"))
                                .object()
                                .value(QStringLiteral("brands"))
                                .toArray();

  // The database is built beside the output and takes its name only after every check has passed,
  // so a failed check leaves an earlier output as it was.
  const QString tmpPath = output + QStringLiteral(".tmp");
  // A file left by a stopped run could already hold the tables, and CREATE TABLE would then fail.
  QFile::remove(tmpPath);
  QDir().mkpath(QFileInfo(output).absolutePath());
  Db db;
  if (sqlite3_open(QFile::encodeName(tmpPath).constData(), &db.handle) != SQLITE_OK) {
    fail(QStringLiteral("cannot create ") + tmpPath);
  }
  // The transaction opened here lasts until COMMIT below, which spares a separate commit to disk
  // for each row.
  db.exec(
      "CREATE TABLE DeviceTypeBrand (id TEXT PRIMARY KEY, type_id INTEGER, brand_name_en TEXT, "
      "brand_name_zh TEXT, code_list TEXT, area TEXT, ext TEXT);"
      "CREATE TABLE KeyValue (id TEXT PRIMARY KEY, protocal INTEGER, data BLOB, ext TEXT);"
      "BEGIN;");

  QSet<QString> codeIds;
  sqlite3_stmt* insCode = nullptr;
  sqlite3_prepare_v2(db.handle, "INSERT INTO KeyValue (id,protocal,data,ext) VALUES (?,?,?,NULL);",
                     -1, &insCode, nullptr);
  for (const QJsonValue& v : codeSrc.value(QStringLiteral("codesets")).toArray()) {
    const QJsonObject cs = v.toObject();
    const QString id = cs.value(QStringLiteral("id")).toString();
    const int protocal = cs.value(QStringLiteral("protocal")).toInt(0);
    const QString encName = cs.value(QStringLiteral("encoding")).toString();
    // Must come before the lookup below: operator[] on a QMap that is not const would insert a
    // default Encoding for an unknown name.
    if (!encodings.contains(encName)) fail(id + QStringLiteral(": unknown encoding ") + encName);
    const Encoding& enc = encodings[encName];
    const int address = cs.value(QStringLiteral("address")).toInt();
    QJsonObject data;
    // Value 2 marks a set made of whole air-conditioner states; any other value takes its commands
    // from a named key map.
    if (protocal == 2) {
      data = acCodeSet(enc, address, cs.value(QStringLiteral("states")).toObject());
    } else {
      const QJsonObject km =
          keymaps.value(cs.value(QStringLiteral("keymap")).toString()).toObject();
      if (km.isEmpty()) fail(id + QStringLiteral(": unknown key map"));
      for (auto it = km.begin(); it != km.end(); ++it) {
        if (!keysObj.contains(it.key()))
          fail(id + QStringLiteral(": key not in keysObj: ") + it.key());
        FieldValues fv;
        fv.address = address;
        fv.command = it.value().toInt();
        data.insert(it.key(), codeObject(enc, fv));
      }
    }
    // An empty set would be a row with no codes in it. The repeat check names the id, where the
    // table's key constraint would give only SQLite's own message.
    if (data.isEmpty() || codeIds.contains(id)) fail(id + QStringLiteral(": empty or repeated"));
    codeIds.insert(id);
    const QByteArray sealed = seal(data, storageKey);
    bindText(insCode, 1, id);
    sqlite3_bind_int64(insCode, 2, protocal);
    sqlite3_bind_blob(insCode, 3, sealed.constData(), sealed.size(), SQLITE_TRANSIENT);
    step(db.handle, insCode);
  }
  sqlite3_finalize(insCode);

  QMap<int, QSet<QString>> namesByType;
  // Counts references, not distinct ids: an absent code set named by two brands adds 2. Such ids
  // are reported at the end and do not fail the run.
  int missing = 0;
  sqlite3_stmt* insBrand = nullptr;
  sqlite3_prepare_v2(db.handle,
                     "INSERT INTO DeviceTypeBrand (id, type_id, brand_name_en, brand_name_zh, "
                     "code_list, area, ext) VALUES (?,?,?,?,?,?,NULL);",
                     -1, &insBrand, nullptr);
  for (const QJsonValue& v : brands) {
    const QJsonObject b = v.toObject();
    const QString id = b.value(QStringLiteral("id")).toString();
    const int type = b.value(QStringLiteral("type")).toInt();
    const QString en = b.value(QStringLiteral("en")).toString();
    // Anything but a JSON string becomes a null QString, which skips the BrandsLanMap check and is
    // stored as NULL.
    const QString zh = b.value(QStringLiteral("zh")).isString()
                           ? b.value(QStringLiteral("zh")).toString()
                           : QString();
    if (!typeIds.contains(type)) fail(id + QStringLiteral(": type not in deviceTypes"));
    // The underscore is part of the test so that type 1 does not accept an id such as "12_3".
    if (!id.startsWith(QString::number(type) + QLatin1Char('_'))) {
      fail(id + QStringLiteral(": brand id must start with its type id and '_'"));
    }
    // A Chinese name absent from the map reads as an empty English name, so it fails here as well
    // unless the brand's own English name is empty.
    if (!zh.isNull() &&
        brandsLan.value(zh).toObject().value(QStringLiteral("en")).toString() != en) {
      fail(id + QStringLiteral(": BrandsLanMap disagrees for ") + zh);
    }
    const QJsonArray codes = b.value(QStringLiteral("codes")).toArray();
    if (codes.isEmpty() || codes.size() > 5) fail(id + QStringLiteral(": 1 to 5 code sets"));
    for (const QJsonValue& c : codes) missing += codeIds.contains(c.toString()) ? 0 : 1;
    namesByType[type].insert(en);
    bindText(insBrand, 1, id);
    sqlite3_bind_int64(insBrand, 2, type);
    bindText(insBrand, 3, en);
    bindText(insBrand, 4, zh);
    bindText(insBrand, 5, QString::fromUtf8(QJsonDocument(codes).toJson(QJsonDocument::Compact)));
    // An absent area is stored as NULL, whereas an empty list is stored as "[]".
    bindText(insBrand, 6,
             b.contains(QStringLiteral("area"))
                 ? QString::fromUtf8(QJsonDocument(b.value(QStringLiteral("area")).toArray())
                                         .toJson(QJsonDocument::Compact))
                 : QString());
    step(db.handle, insBrand);
  }
  sqlite3_finalize(insBrand);
  db.exec("COMMIT;");
  // Both statements are finalized by now, as sqlite3_close requires, and the file has to be closed
  // before the rename because Windows does not rename open files.
  sqlite3_close(db.handle);

  // Checked one way only: each top brand must exist under its own device type, but brands outside
  // the top lists are fine.
  for (auto it = topBrands.begin(); it != topBrands.end(); ++it) {
    for (const QJsonValue& n : it.value().toArray()) {
      if (!namesByType.value(it.key().toInt()).contains(n.toString())) {
        fail(QStringLiteral("topBrands names a brand the database lacks: ") + n.toString());
      }
    }
  }

  // QFile::rename does not overwrite an existing file, so the old database has to go first.
  QFile::remove(output);
  if (!QFile::rename(tmpPath, output)) fail(QStringLiteral("cannot write ") + output);
  std::printf("gen_irdb: %lld code sets, %lld brands (%d code ids left to download)\n",
              qint64(codeIds.size()), qint64(brands.size()), missing);
  return 0;
}
