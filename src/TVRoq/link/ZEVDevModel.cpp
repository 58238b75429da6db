#include "ZEVDevModel.h"

#include <QStringList>

namespace {
// Index = device-type code.
const QStringList& productTexts() {
  static const QStringList texts = {"zevcast", "zevdgtv",     "linuxTV",     "AndroidTV",
                                    "TVRqTV",  "thirdPartTV", "AndroidTVNew"};
  return texts;
}
}  // namespace

int ZEVDevModel::typeForNewDialectProduct(const QString& product) {
  const int i = static_cast<int>(productTexts().indexOf(product));
  return i >= 0 ? i : ZEVDeviceUnknown;
}

int ZEVDevModel::typeForOldDialectProduct(const QString& product) {
  return product == QLatin1String("zevcast") ? ZEVDeviceZevcast : ZEVDeviceAndroidTV;
}

int ZEVDevModel::typeForTypeQueryAnswer(const QString& answer) {
  const QStringList& texts = productTexts();
  for (int i = 0; i < texts.size(); ++i) {
    if (texts[i].compare(answer, Qt::CaseInsensitive) == 0) return i;
  }
  return ZEVDeviceUnknown;
}
