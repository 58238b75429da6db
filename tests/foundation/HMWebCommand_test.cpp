// The older web pages' command addresses: which addresses are commands in each reading,
// their parameters, the article page's reports, and the answer script's escaping.

#include "HMWebCommand.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using Form = HMWebCommand::Form;

// Table-driven checks feed raw addresses to the parsers and compare the form, the name and the
// decoded values. Page addresses go through parsePageAddress and then paramArray; article
// addresses go through parseArticleAddress and then articleReport, which has stricter shape rules
// of its own. The last test covers the other direction, where callbackScript turns an answer into
// script text for the page. The tests share no state, so a new case is normally just a new table
// row.
TEST(HMWebCommand, PageAddresses) {
  const struct {
    const char* address;
    // Passed on as parsePageAddress's second argument. It decides whether "xapp:share" is a
    // command, while the tessaly form reads the same with either value.
    bool colonForm;
    Form form;
    const char* name;
  } cases[] = {
      {"http://127.0.0.1:8080/h5/tessaly4AAgetUserInfo", true, Form::Tessaly, "getUserInfo"},
      {"http://127.0.0.1:8080/h5/tessaly4AAgetUserInfo", false, Form::Tessaly, "getUserInfo"},
      // Case-sensitive: a capital T is an ordinary address.
      {"http://127.0.0.1:8080/h5/Tessaly4AAgetUserInfo", false, Form::None, ""},
      // Percent-encoded commands read as the plain ones.
      {"http://127.0.0.1/h5/tessaly%34%41%41share%34AAparam", false, Form::Tessaly, "share"},
      {"http://127.0.0.1/a.html", true, Form::None, ""},
      {"http://127.0.0.1/4AA/x", true, Form::None, ""},
      // The colon form belongs to the ad page only.
      {"xapp:share", true, Form::Colon, "share"},
      {"xapp:share", false, Form::None, ""},
      {"myapp:takePicture:param:%5B0%2C1%5D", true, Form::Colon, "takePicture"},
      {"https://127.0.0.1/", true, Form::None, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const HMWebCommand command = HMWebCommand::parsePageAddress(c.address, c.colonForm);
    EXPECT_EQ(command.form, c.form);
    // Rows with Form::None expect an empty name, so a rejected address must not leave a partly
    // parsed one behind.
    EXPECT_EQ(command.name(), QString::fromUtf8(c.name));
  }
  // The prefix alone would read as a share command. With it the address is 35 characters over the
  // limit, so only the length can make the result Unreadable rather than Tessaly.
  const QString huge = "http://127.0.0.1/tessaly4AAshare4AA" +
                       QString(HMWebCommand::kMaxAddressChars, QLatin1Char('x'));
  EXPECT_EQ(HMWebCommand::parsePageAddress(huge, false).form, Form::Unreadable);
}

TEST(HMWebCommand, ParametersAreAJsonArrayOfExactlyFourParts) {
  const struct {
    const char* address;
    // One decoding turns "%255B0%252C1%255D" into "%5B0%2C1%5D", which is not JSON; the second
    // gives "[0,1]". The same address therefore yields an array only when this is true.
    bool decodeAgain;
    const char* array;  // "" when none
  } cases[] = {
      // takePicture's part 4 is decoded once more ("%255B" arrives as "%5B").
      {"h5tessaly4AAtakePicture4AAparam4AA%255B0%252C1%255D", true, "[0,1]"},
      {"h5tessaly4AAtakePicture4AAparam4AA%255B0%252C1%255D", false, ""},
      {"h5tessaly4AAshare4AAparam4AA%5B%22T%22%2C%22D%22%2C%22U%22%2C%22P%22%5D", false,
       R"(["T","D","U","P"])"},
      {"h5tessaly4AAshare4AAparam", false, ""},
      {"h5tessaly4AAshare4AAparams4AA[1]", false, ""},
      {"h5tessaly4AAshare4AAparam4AA[1]4AAmore", false, ""},
      {"h5tessaly4AAshare4AAparam4AA{not json", false, ""},
      {"h5tessaly4AAshare4AAparam4AA{\"a\":1}", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const auto array = HMWebCommand::parsePageAddress(c.address, false).paramArray(c.decodeAgain);
    // A missing array becomes a null QString, which Qt compares equal to the empty text in the
    // table. An array with no elements would print as "[]", so the two stay distinct.
    EXPECT_EQ(
        array ? QString::fromUtf8(QJsonDocument(*array).toJson(QJsonDocument::Compact)) : QString(),
        QString::fromUtf8(c.array));
  }
}

TEST(HMWebCommand, ArticleReports) {
  using Kind = HMWebCommand::ArticleReport::Kind;
  const struct {
    const char* address;
    Form form;
    bool report;
    Kind kind;
    bool liked;
    // Values sit between 4BB marks: "true4BB54BB90004BB3" splits into true, 5, 9000 and 3. An init
    // report missing the last one is refused whole, whereas a good count that is no number, such
    // as "many", reads as 0.
    qint64 good, read, share;
  } cases[] = {
      {"http://a/iOS4AAoc_good4AAtrue4BB12", Form::Article, true, Kind::Good, true, 12, 0, 0},
      {"http://a/iOS4AAoc_good4AAfalse4BB11", Form::Article, true, Kind::Good, false, 11, 0, 0},
      {"http://a/iOS4AAoc_good4AAyes4BB11", Form::Article, true, Kind::Good, true, 11, 0, 0},
      {"http://a/iOS4AAoc_good4AAtrue4BBmany", Form::Article, true, Kind::Good, true, 0, 0, 0},
      {"http://a/iOS4AAoc_good4AA12", Form::Article, false, Kind::Good, false, 0, 0, 0},
      {"http://a/iOS4AAoc_share", Form::Article, false, Kind::Good, false, 0, 0, 0},
      {"http://a/iOS4AAoc_share4AA7", Form::Article, true, Kind::Share, false, 0, 0, 7},
      {"http://a/iOS4AAoc_init4AAtrue4BB54BB90004BB3", Form::Article, true, Kind::Init, true, 5,
       9000, 3},
      {"http://a/iOS4AAoc_init4AAtrue4BB54BB9000", Form::Article, false, Kind::Good, false, 0, 0,
       0},
      {"http://a/iOS4AAoc_other4AA1", Form::Article, false, Kind::Good, false, 0, 0, 0},
      // Not percent-decoded, and without "iOS" in the first part no command at all.
      {"http://a/iOS4%41Aoc_share4AA7", Form::Article, false, Kind::Good, false, 0, 0, 0},
      {"http://a/ios4AAoc_share4AA7", Form::None, false, Kind::Good, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const HMWebCommand command = HMWebCommand::parseArticleAddress(c.address);
    EXPECT_EQ(command.form, c.form);
    const auto report = command.articleReport();
    // ASSERT rather than EXPECT, because the lines below dereference the report. A mismatch ends
    // the whole test, so later rows are not run.
    ASSERT_EQ(report.has_value(), c.report);
    // Rows without a report stop here, so their kind, liked and counts are only fillers.
    if (!report) continue;
    EXPECT_EQ(report->kind, c.kind);
    EXPECT_EQ(report->liked, c.liked);
    EXPECT_EQ(report->good, c.good);
    EXPECT_EQ(report->read, c.read);
    EXPECT_EQ(report->share, c.share);
  }
}

TEST(HMWebCommand, AnswersAreOneCallWithOneEscapedString) {
  EXPECT_EQ(HMWebCommand::callbackScript("setDeviceType", "iOS"), "setDeviceType('iOS');");
  EXPECT_EQ(HMWebCommand::callbackScript("f", "O'Brien \\ \"x\"\n"),
            R"(f('O\'Brien \\ \"x\"\n');)");
  EXPECT_EQ(HMWebCommand::callbackScript("f", QString::fromUtf8("a\u2028</script>")),
            R"(f('a\u2028\u003c/script\u003e');)");
  EXPECT_EQ(HMWebCommand::callbackScript("f", ""), "f('');");
  // An empty name, a leading digit, a dot or call syntax in the function name gives an empty
  // script instead of a call.
  for (const char* bad : {"", "alert(1);f", "1f", "a.b"}) {
    EXPECT_TRUE(HMWebCommand::callbackScript(bad, "x").isEmpty()) << bad;
  }
}
