/*
 * Turns one goods entry into ready display texts, choosing for each key between its value and a
 * fallback. An empty entry returns early, before any fallback is set.
 */
#include "HMMallGoodsDetail.h"

#include <algorithm>
#include <limits>

#include "HMAnswerFields.h"

namespace {

// An empty string, a number or a boolean still counts as present, so the fallback is not used for
// it.
bool present(const QJsonObject& dic, const QString& key) {
  const QJsonValue v = dic.value(key);
  return !v.isUndefined() && !v.isNull() && !v.isArray() && !v.isObject();
}

QString textOr(const QJsonObject& dic, const QString& key, const QString& missing) {
  return present(dic, key) ? HMAnswerFields::text(dic, key) : missing;
}

}  // namespace

HMMallGoodsDetail::HMMallGoodsDetail(const QJsonObject& dic) {
  if (dic.isEmpty()) return;
  if (const std::optional<qint64> id = HMAnswerFields::integer(dic, QStringLiteral("goodsid"))) {
    // Keeps the low 32 bits and then extends the sign: 4294967297 becomes 1, and 4294967295
    // becomes -1, stored as 18446744073709551615.
    goodsId_ = quint64(qint64(qint32(quint32(quint64(*id)))));
  }
  goodsName_ = textOr(dic, QStringLiteral("goodsname"), QStringLiteral("暂无商品名称"));
  if (present(dic, QStringLiteral("price"))) {
    constexpr double kMax = std::numeric_limits<float>::max();
    // Converting a double beyond float's range is undefined in C++, hence the clamp before the
    // cast.
    price_ = priceText(
        float(std::clamp(HMAnswerFields::real(dic, QStringLiteral("price")), -kMax, kMax)));
  } else {
    price_ = QStringLiteral("暂无;商品价格");
  }
  introduction_ = textOr(dic, QStringLiteral("introduction"), QStringLiteral("暂无商品详细介绍"));
  thumbnail_ = textOr(dic, QStringLiteral("thumbnail"), QStringLiteral(""));
  detailUr_ = textOr(dic, QStringLiteral("detail_url"), QStringLiteral(""));
}

QString HMMallGoodsDetail::priceText(float fen) {
  // 1999 gives 19.99 and so "19.99元".
  const float yuan = fen / 100.0f;
  return QString::asprintf("%.2f", double(yuan)) + QStringLiteral("元");
}
