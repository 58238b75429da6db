/*
 * Maps JSON onto records and back, driven by each class's field descriptions. A record keeps its
 * values in three tables, for texts, integers and lists, keyed by field name; the JSON member name
 * matters only when reading or writing JSON. Reading goes from modelWithJSON through the class's
 * factory to mergeFromDictionary, which uses arrayOfModelsFromJSON for list fields and so descends
 * into nested records. Writing descends the same way through toDictionary. A refusal in a nested
 * record fails the whole read.
 */
#include "VSBaseModel.h"

#include <QJsonDocument>

#include "VSJsonHelper.h"

VSField vsText(const char* name, const char* jsonKey) {
  VSField f;
  f.name = QString::fromLatin1(name);
  f.kind = VSFieldKind::Text;
  f.jsonKey = QString::fromLatin1(jsonKey ? jsonKey : name);
  return f;
}

VSField vsInteger(const char* name) {
  VSField f = vsText(name);
  f.kind = VSFieldKind::Integer;
  return f;
}

// Keeps the function instead of calling it, so a class can hold a list of its own records: its
// descriptor is still being built when this runs. The function must not be null, as
// mergeFromDictionary calls it unchecked.
VSField vsList(const char* name, const VSModelClass* (*element)()) {
  VSField f = vsText(name);
  f.kind = VSFieldKind::List;
  f.element = element;
  return f;
}

VSModelClass::VSModelClass(const char* name, const VSModelClass* superclass,
                           std::initializer_list<VSField> fields, Factory factory, bool jsonModel)
    : name_(QString::fromLatin1(name)),
      super_(superclass),
      own_(fields),
      factory_(factory),
      json_(jsonModel) {}

QList<VSField> VSModelClass::allFields() const {
  QList<VSField> out = super_ ? super_->allFields() : QList<VSField>();
  out += own_;
  return out;
}

const VSField* VSModelClass::fieldNamed(const QString& name) const {
  // The search starts at the class itself, so a field redeclared in a subclass hides the
  // ancestor's. The result points into the descriptor's own list and must not outlive it.
  for (const VSModelClass* c = this; c; c = c->super_) {
    for (const VSField& f : c->own_) {
      if (f.name == name) return &f;
    }
  }
  return nullptr;
}

bool VSModelClass::isSubclassOf(const VSModelClass& other) const {
  for (const VSModelClass* c = this; c; c = c->super_) {
    // Classes are compared by address, which works because each staticClass() returns one static
    // descriptor; a copied descriptor would not count as the same class.
    if (c == &other) return true;
  }
  return false;
}

const VSModelClass& VSModelClass::plainObject() {
  static const VSModelClass c("NSObject", nullptr, {}, nullptr, false);
  return c;
}

const VSModelClass& VSBaseModel::staticClass() {
  static const VSModelClass c("VSBaseModel", nullptr, {},
                              []() -> VSModelPtr { return std::make_shared<VSBaseModel>(); });
  return c;
}

VSModelPtr VSBaseModel::modelWithJSON(const VSModelClass& cls, const QJsonValue& json,
                                      QString* error) {
  if (!json.isObject()) {
    if (error) *error = QStringLiteral("not an object");
    return nullptr;
  }
  VSModelPtr model = cls.create();
  // A class without a factory, such as plainObject(), ends here with null and the error text left
  // unset. A record that refuses a member is dropped along with the values it had already taken.
  if (!model || !model->mergeFromDictionary(json.toObject(), error)) return nullptr;
  return model;
}

std::optional<VSModelList> VSBaseModel::arrayOfModelsFromJSON(const VSModelClass& cls,
                                                              const QJsonValue& json) {
  if (!json.isArray()) return std::nullopt;
  VSModelList out;
  const QJsonArray array = json.toArray();
  out.reserve(array.size());
  for (const QJsonValue& item : array) {
    VSModelPtr m = modelWithJSON(cls, item);
    // One bad entry rejects the whole list: [{}, 5] gives no list, while [] gives an empty one.
    if (!m) return std::nullopt;
    out << m;
  }
  return out;
}

bool VSBaseModel::mergeFromDictionary(const QJsonObject& object, QString* error) {
  const auto refuse = [error](const VSField& f) {
    if (error)
      *error = QStringLiteral("member \"%1\" is of a type its field cannot take").arg(f.jsonKey);
    return false;
  };
  // Fields are set one by one, the ancestors' first, with no rollback: when a later member is
  // refused, the earlier ones stay changed in this record.
  for (const VSField& f : modelClass().allFields()) {
    const QJsonValue v = object.value(f.jsonKey);
    // A skipped member leaves the present value alone, so merging a null over a filled field does
    // not clear it.
    if (v.isUndefined() || v.isNull()) continue;
    switch (f.kind) {
      case VSFieldKind::Text:
        if (v.isObject() || v.isArray()) return refuse(f);
        setTextValue(f.name, VSJsonHelper::textValue(v));
        break;
      case VSFieldKind::Integer: {
        if (v.isObject() || v.isArray()) return refuse(f);
        setIntegerValue(f.name, VSJsonHelper::integerValue(v));
        break;
      }
      case VSFieldKind::List: {
        const auto list = arrayOfModelsFromJSON(*f.element(), v);
        if (!list) return refuse(f);
        setListValue(f.name, *list);
        break;
      }
    }
  }
  return true;
}

QJsonObject VSBaseModel::toDictionary() const {
  QJsonObject out;
  for (const VSField& f : modelClass().allFields()) {
    // Integer fields pass this test even when never set and are written as 0; unset texts and
    // lists are left out.
    if (!hasValue(f.name)) continue;
    switch (f.kind) {
      case VSFieldKind::Text:
        out.insert(f.jsonKey, textValue(f.name));
        break;
      case VSFieldKind::Integer:
        out.insert(f.jsonKey, integerValue(f.name));
        break;
      case VSFieldKind::List: {
        QJsonArray array;
        for (const VSModelPtr& m : listValue(f.name)) array.append(m->toDictionary());
        out.insert(f.jsonKey, array);
        break;
      }
    }
  }
  return out;
}

QString VSBaseModel::toJSONString() const {
  return QString::fromUtf8(QJsonDocument(toDictionary()).toJson(QJsonDocument::Compact));
}

bool VSBaseModel::hasValue(const QString& field) const {
  const VSField* f = modelClass().fieldNamed(field);
  if (!f) return false;
  switch (f->kind) {
    case VSFieldKind::Text:
      return texts_.contains(field);
    case VSFieldKind::Integer:
      return true;
    case VSFieldKind::List:
      return lists_.contains(field);
  }
  return false;
}

void VSBaseModel::clearValue(const QString& field) {
  // A field name is in one table at most by its kind, so removing it from all three needs no
  // lookup. A cleared integer reads as 0 again.
  texts_.remove(field);
  integers_.remove(field);
  lists_.remove(field);
}

QString VSBaseModel::textValue(const QString& field) const { return texts_.value(field); }

void VSBaseModel::setTextValue(const QString& field, const QString& value) {
  if (value.isNull()) {
    texts_.remove(field);
  } else {
    texts_.insert(field, value);
  }
}

qint64 VSBaseModel::integerValue(const QString& field) const { return integers_.value(field, 0); }

void VSBaseModel::setIntegerValue(const QString& field, qint64 value) {
  integers_.insert(field, value);
}

VSModelList VSBaseModel::listValue(const QString& field) const { return lists_.value(field); }

void VSBaseModel::setListValue(const QString& field, const VSModelList& records) {
  lists_.insert(field, records);
}
