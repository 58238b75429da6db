// Catalogue records filled from reply objects: what "isfree" means, ids that come as
// numbers, sub-categories without values, and elements that are not objects.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "ZEVMediaCategoryModel.h"
#include "ZEVMediaModel.h"
#include "ZEVMediaSubCategoryModel.h"

namespace {

// Turns a JSON literal into the object that the record classes are filled from, so each test can
// state a reply as text and compare what the getters return. A literal that does not parse becomes
// an empty object without any error, and an empty object counts as a free video, so a typing
// mistake in a case can still pass.
QJsonObject obj(const char* json) { return QJsonDocument::fromJson(json).object(); }

}  // namespace

TEST(CatalogueRecords, AVideoIsFreeExactlyWhenIsfreeReadsAsZero) {
  struct Case {
    const char* json;
    bool free;
  };
  // The value is read as a whole number and compared with zero: 0.9 is cut to 0 and "no" reads as
  // 0, so both are free, while true reads as 1 and -3 is not zero, so neither is.
  const std::vector<Case> cases = {
      {R"({"isfree": 0})", true},     {R"({"isfree": 1})", false},
      {R"({"isfree": -3})", false},   {R"({})", true},
      {R"({"isfree": null})", true},  {R"({"isfree": "0"})", true},
      {R"({"isfree": "2"})", false},  {R"({"isfree": "no"})", true},
      {R"({"isfree": 0.9})", true},   {R"({"isfree": true})", false},
      {R"({"isfree": false})", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZEVMediaModel::initWithDictionary(obj(c.json)).m_mediaIsFree(), c.free) << c.json;
  }
}

TEST(CatalogueRecords, AVideoTakesItsTextsAsTheyCame) {
  // The video id is 2^53 - 1, the top of the range in which a double holds each whole number
  // exactly. It must come out with its digits intact, not rounded or in exponent form.
  const ZEVMediaModel m = ZEVMediaModel::initWithDictionary(obj(R"({
      "categoryId": 12, "posterUrl": "http://img.example.test/p.jpg", "videoId": 9007199254740991,
      "videoName": "片名", "episodeEpisodeUrl": {"not": "text"}})"));
  EXPECT_EQ(m.m_mediaCategoryId(), "12");
  EXPECT_EQ(m.m_mediaThumbUrl(), "http://img.example.test/p.jpg");
  EXPECT_EQ(m.m_mediaId(), "9007199254740991");
  EXPECT_EQ(m.m_mediaName(), "片名");
  EXPECT_TRUE(m.m_episodeEpisodeUrl().isNull());  // not a text: none
  EXPECT_TRUE(ZEVMediaModel::initWithDictionary(QJsonObject()).m_mediaName().isNull());
}

TEST(CatalogueRecords, SubCategoriesKeepTheirValuesInOrderAndNeverLackAList) {
  // "stray" and 7 are not objects and are skipped, so four elements leave two filters, and "美国"
  // moves from index 3 to index 1.
  const ZEVMediaSubCategoryModel full = ZEVMediaSubCategoryModel::initWithDictionary(obj(R"({
      "subcategoryType": "area", "subcategoryName": "地区",
      "subcategoryFilters": [{"filterId": 3, "filterName": "大陆"}, "stray", 7,
                             {"filterId": "4", "filterName": "美国"}]})"));
  EXPECT_EQ(full.m_mediaSubCategoryType(), "area");
  EXPECT_EQ(full.m_mediaSubCategoryName(), "地区");
  // The size is asserted because the lines below index into the list.
  ASSERT_EQ(full.m_mediaSubCategoryFitlers().size(), 2);
  EXPECT_EQ(full.m_mediaSubCategoryFitlers()[0].m_mediaSubCategoryFilterId(), "3");
  EXPECT_EQ(full.m_mediaSubCategoryFitlers()[0].m_mediaSubCategoryFilterName(), "大陆");
  EXPECT_EQ(full.m_mediaSubCategoryFitlers()[1].m_mediaSubCategoryFilterName(), "美国");

  // A missing key, an empty array and a value of the wrong type must give the same empty list.
  for (const char* json : {R"({"subcategoryType": "year"})",
                           R"({"subcategoryType": "year", "subcategoryFilters": []})",
                           R"({"subcategoryType": "year", "subcategoryFilters": "x"})"}) {
    EXPECT_TRUE(ZEVMediaSubCategoryModel::initWithDictionary(obj(json))
                    .m_mediaSubCategoryFitlers()
                    .isEmpty())
        << json;
  }
}

TEST(CatalogueRecords, ACategoryFromAReply) {
  const ZEVMediaCategoryModel fromReply = ZEVMediaCategoryModel::initWithDictionary(
      obj(R"({"categoryId": "5", "categoryName": "电影", "categoryThumb": "http://t/5.png"})"));
  EXPECT_EQ(fromReply.m_mediaCategoryId(), "5");
  EXPECT_EQ(fromReply.m_mediaCategoryName(), "电影");
  EXPECT_EQ(fromReply.m_mediaCategoryThumb(), "http://t/5.png");
}
