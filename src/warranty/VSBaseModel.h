#pragma once
// The warranty module's JSON-mapped models. A record class describes its fields in a
// VSModelClass (name, kind, JSON member); the base maps JSON objects onto records by
// field name, gives the dictionary form (one entry per field that holds a value) and
// the JSON text, and the archiver (VSKeyedArchiver) stores records as typed maps.
//
// Text fields hold a value once set (the empty text included); setting a null text
// clears it. Integer fields always hold a value (0 at first). List fields hold records
// of one class.
//
// A record class:
//   class VSSanZevModel : public VSBaseDataModel {
//     VS_MODEL(VSSanZevModel)
//    public:
//     VS_TEXT(fullgcode, setFullgcode)
//   };
//   // .cpp
//   VS_DEFINE_MODEL(VSSanZevModel, VSBaseDataModel, vsText("fullgcode"))

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <initializer_list>
#include <memory>
#include <optional>

class VSBaseModel;
class VSModelClass;
using VSModelPtr = std::shared_ptr<VSBaseModel>;
using VSModelList = QList<VSModelPtr>;

enum class VSFieldKind { Text, Integer, List };

struct VSField {
  QString name;  // the property name, also the archive key
  VSFieldKind kind = VSFieldKind::Text;
  QString jsonKey;                             // the JSON member (the name unless mapped)
  const VSModelClass* (*element)() = nullptr;  // List: the class of its records
};

VSField vsText(const char* name, const char* jsonKey = nullptr);
VSField vsInteger(const char* name);
VSField vsList(const char* name, const VSModelClass* (*element)());

// A record class: its name, its base, the fields it declares itself and how to make one.
class VSModelClass {
 public:
  using Factory = VSModelPtr (*)();
  VSModelClass(const char* name, const VSModelClass* superclass,
               std::initializer_list<VSField> fields, Factory factory, bool jsonModel = true);

  const QString& name() const { return name_; }
  const VSModelClass* superclass() const { return super_; }
  // The fields this class declares (not its ancestors').
  const QList<VSField>& ownFields() const { return own_; }
  // Every field, the ancestors' first.
  QList<VSField> allFields() const;
  const VSField* fieldNamed(const QString& name) const;
  // The class itself or one of its descendants.
  bool isSubclassOf(const VSModelClass& other) const;
  // Whether records of the class are built from JSON (the mapper's models).
  bool isJsonModel() const { return json_; }
  VSModelPtr create() const { return factory_ ? factory_() : nullptr; }

  // A class that is not a JSON-mapped model: a reply mapped "into" it stays as it came.
  static const VSModelClass& plainObject();

 private:
  QString name_;
  const VSModelClass* super_;
  QList<VSField> own_;
  Factory factory_;
  bool json_;
};

#define VS_MODEL(Cls)                                                       \
 public:                                                                    \
  static const VSModelClass& staticClass();                                 \
  const VSModelClass& modelClass() const override { return staticClass(); } \
  static std::shared_ptr<Cls> create() { return std::make_shared<Cls>(); }  \
                                                                            \
 private:

#define VS_DEFINE_MODEL(Cls, Super, ...)                                                 \
  const VSModelClass& Cls::staticClass() {                                               \
    static const VSModelClass c(#Cls, &Super::staticClass(), {__VA_ARGS__},              \
                                []() -> VSModelPtr { return std::make_shared<Cls>(); }); \
    return c;                                                                            \
  }

#define VS_TEXT(name, setter)                                       \
  QString name() const { return textValue(QStringLiteral(#name)); } \
  void setter(const QString& value) { setTextValue(QStringLiteral(#name), value); }

#define VS_INTEGER(name, setter)                                      \
  qint64 name() const { return integerValue(QStringLiteral(#name)); } \
  void setter(qint64 value) { setIntegerValue(QStringLiteral(#name), value); }

class VSBaseModel {
 public:
  VSBaseModel() = default;
  virtual ~VSBaseModel() = default;

  static const VSModelClass& staticClass();
  virtual const VSModelClass& modelClass() const { return staticClass(); }
  bool isKindOfClass(const VSModelClass& cls) const { return modelClass().isSubclassOf(cls); }

  // A record of `cls` from a JSON object: members by field name, a missing or null member
  // leaves its field empty; numbers become text in text fields, numeric text becomes a
  // number in integer fields. Null for anything but an object, and for a member whose
  // type the field cannot take (an object or list in a text field …).
  static VSModelPtr modelWithJSON(const VSModelClass& cls, const QJsonValue& json,
                                  QString* error = nullptr);
  // Records of `cls` from a list of objects; none when an entry does not map.
  static std::optional<VSModelList> arrayOfModelsFromJSON(const VSModelClass& cls,
                                                          const QJsonValue& json);
  // Lays a JSON object's members over this record (as modelWithJSON reads them).
  bool mergeFromDictionary(const QJsonObject& object, QString* error = nullptr);

  // One entry per field that holds a value, keyed by its JSON member.
  QJsonObject toDictionary() const;
  // The compact JSON text of the dictionary form.
  QString toJSONString() const;

  // Generic access by field name (archiving, copying).
  bool hasValue(const QString& field) const;
  void clearValue(const QString& field);

  QString textValue(const QString& field) const;
  void setTextValue(const QString& field, const QString& value);
  qint64 integerValue(const QString& field) const;
  void setIntegerValue(const QString& field, qint64 value);
  VSModelList listValue(const QString& field) const;
  void setListValue(const QString& field, const VSModelList& records);

  template <typename T>
  QList<std::shared_ptr<T>> listOf(const QString& field) const {
    QList<std::shared_ptr<T>> out;
    for (const VSModelPtr& m : listValue(field)) out << std::static_pointer_cast<T>(m);
    return out;
  }
  template <typename T>
  void setListOf(const QString& field, const QList<std::shared_ptr<T>>& records) {
    VSModelList list;
    list.reserve(records.size());
    for (const auto& r : records) list << r;
    setListValue(field, list);
  }

 private:
  QHash<QString, QString> texts_;
  QHash<QString, qint64> integers_;
  QHash<QString, VSModelList> lists_;
};
