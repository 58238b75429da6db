// The goods record of a row of the mall's lists.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <limits>

#include "HMMallGoodsDetail.h"

TEST(HMMallGoodsDetail, FieldsPlaceholdersAndPrices) {
  const HMMallGoodsDetail full(QJsonObject{{"goodsid", 42},
                                           {"goodsname", "Smart TV 55"},
                                           {"price", 1999},
                                           {"introduction", "4K panel"},
                                           {"thumbnail", "http://img/1.png"},
                                           {"detail_url", "http://shop/1"}});
  EXPECT_EQ(full.goodsId(), 42u);
  EXPECT_EQ(full.goodsName(), "Smart TV 55");
  EXPECT_EQ(full.price(), "19.99元");
  EXPECT_EQ(full.introduction(), "4K panel");
  EXPECT_EQ(full.thumbnail(), "http://img/1.png");
  EXPECT_EQ(full.detailUr(), "http://shop/1");

  // Left out: placeholders for name, price and introduction, empty addresses.
  const HMMallGoodsDetail sparse(QJsonObject{{"goodsid", -2}});
  EXPECT_EQ(sparse.goodsId(), quint64(-2));
  EXPECT_EQ(sparse.goodsName(), "暂无商品名称");
  EXPECT_EQ(sparse.price(), "暂无;商品价格");
  EXPECT_EQ(sparse.introduction(), "暂无商品详细介绍");
  EXPECT_TRUE(sparse.thumbnail().isEmpty());
  EXPECT_FALSE(sparse.thumbnail().isNull());
  EXPECT_TRUE(sparse.detailUr().isEmpty());
  EXPECT_FALSE(sparse.detailUr().isNull());

  // An empty entry sets nothing.
  const HMMallGoodsDetail empty(QJsonObject{});
  EXPECT_EQ(empty.goodsId(), 0u);
  for (const QString& text : {empty.goodsName(), empty.price(), empty.introduction(),
                              empty.thumbnail(), empty.detailUr()}) {
    EXPECT_TRUE(text.isNull());
  }

  const struct {
    QJsonValue fen;
    const char* text;
  } prices[] = {{1999, "19.99元"}, {100, "1.00元"}, {5, "0.05元"},
                {"250", "2.50元"}, {0, "0.00元"},   {"free", "0.00元"}};
  for (const auto& p : prices) {
    EXPECT_EQ(HMMallGoodsDetail(QJsonObject{{"price", p.fen}}).price(), QString::fromUtf8(p.text))
        << p.text;
  }
  // Amounts beyond single precision are held at its largest value.
  EXPECT_EQ(HMMallGoodsDetail(QJsonObject{{"price", 1e300}}).price(),
            HMMallGoodsDetail::priceText(std::numeric_limits<float>::max()));
  EXPECT_EQ(HMMallGoodsDetail(QJsonObject{{"price", -1e300}}).price(),
            HMMallGoodsDetail::priceText(-std::numeric_limits<float>::max()));
  // An id beyond 32 bits keeps its low 32 bits, widened with their sign.
  EXPECT_EQ(HMMallGoodsDetail(QJsonObject{{"goodsid", 4294967295.0}}).goodsId(), quint64(-1));
  EXPECT_EQ(HMMallGoodsDetail(QJsonObject{{"goodsid", "77"}}).goodsId(), 77u);
}
