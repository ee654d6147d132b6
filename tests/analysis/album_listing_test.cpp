/*
 * Tests listAlbum, which pages through a thread's album. It asks first for pic_id 0, then for the
 * id cut from the last address on each page, and appends one numbered row per listed picture. The
 * LocalAlbumTest fixture serves pages by pic_id, records the album requests, and owns the window
 * and post the listing writes into. The suites cover the request form, when post.pictureTotal
 * changes, the clipboard copy of the last answer, GBK conversion, how column 1 is shortened, how
 * the next id is found, repeated pages, broken or failing pages, and closing the window
 * mid-listing.
 */
#include "analysis/album_listing.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "local_album.h"
#include "web/http_request.h"
#include "web/transfer_settings.h"

namespace postpics::testing {
namespace {

using Strings = std::vector<std::string>;
using Texts = std::vector<Text>;

class AlbumListingTest : public LocalAlbumTest {
 protected:
  // Defaults to thread 123 and an already percent-encoded name, which reaches word= exactly as
  // given.
  void list(const Text& threadId = "123", const Text& encodedName = "%61%62%63") {
    listAlbum(context, threadId, encodedName);
  }
};

TEST_F(AlbumListingTest, TwoPagesOfTenAreNumberedOneToTwenty) {
  // This leftover row is gone once the listing ends, since the rows are numbered 1 to 20. Column 2
  // stays empty, and the window gets one pending-events pass per row.
  window.appendRow("from an earlier listing");
  answerPage("0", albumAnswer(pictureUrls(1, 10), 20));
  answerPage(pictureId(10), albumAnswer(pictureUrls(11, 20), 20));
  // The empty third page ends the listing quietly, with no message.
  answerPage(pictureId(20), albumAnswer({}, 20));

  list();

  EXPECT_EQ(rowNumbers(window), numbersFromOneTo(20));
  EXPECT_EQ(rowAddresses(window), listedAddresses(pictureUrls(1, 20)));
  for (const MemoryWindow::Row& row : window.rows()) EXPECT_EQ(row[2], "");
  // Each next page is asked for by the id of the previous page's last picture: 10, then 20.
  EXPECT_EQ(requestedPictureIds(), (Strings{"0", pictureId(10), pictureId(20)}));
  EXPECT_EQ(window.pendingEventPasses(), 20);
  EXPECT_TRUE(window.messages().empty());
}

TEST_F(AlbumListingTest, EveryRequestIsTheAlbumAddressWithAFreshTimeStamp) {
  answerPage("0", albumAnswer(pictureUrls(1, 10)));
  answerPage(pictureId(10), albumAnswer(pictureUrls(11, 12)));
  answerPage(pictureId(12), albumAnswer({}));
  // before and after bracket the listing, so each page's millisecond stamp, 13 digits, can be
  // checked to lie between them.
  const long long before = nowMillis();

  list("123", "%61%62%63");

  const long long after = nowMillis();
  const auto requests = albumRequests();
  ASSERT_EQ(requests.size(), 3u);
  long long previousStamp = 0;
  for (const auto& request : requests) {
    const std::string stamp = request.queryValue("_");
    EXPECT_TRUE(request.tls);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/mo/q/album?word=%61%62%63&tid=123&pic_id=" + request.queryValue("pic_id") +
                                  "&see_lz=0&direction=0&around=10&img_width=263&img_height=2000"
                                  "&img_quality=100&_=" + stamp);
    ASSERT_EQ(stamp.size(), 13u) << stamp;
    ASSERT_TRUE(std::all_of(stamp.begin(), stamp.end(), [](char c) { return c >= '0' && c <= '9'; })) << stamp;
    const long long millis = std::stoll(stamp);
    EXPECT_GE(millis, before);
    EXPECT_LE(millis, after);
    // Stamps must strictly rise from page to page, so each page's request is stamped on its own.
    EXPECT_GT(millis, previousStamp) << "each page takes its own time stamp";
    previousStamp = millis;
  }
  EXPECT_EQ(requestedPictureIds(), (Strings{"0", pictureId(10), pictureId(12)}));
}

TEST_F(AlbumListingTest, EmptyThreadIdAndNameStillGoOutAsEmptyValues) {
  // Empty values are not refused. One request goes out with word= and tid= empty, and since no
  // page is served for it, no rows follow.
  list("", "");

  const auto requests = albumRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target.rfind("/mo/q/album?word=&tid=&pic_id=0&see_lz=0&", 0), 0u) << requests[0].target;
  EXPECT_TRUE(window.rows().empty());
}

// Pages of one listing, answered by the pic_id they are asked for; a missing id gets 404.
using Pages = std::map<std::string, std::string>;

struct TotalCase {
  const char* name;
  Text totalBefore;
  Pages pages;
  Text expectedTotal;
};
void PrintTo(const TotalCase& c, std::ostream* out) { *out << c.name; }

class PictureTotalTest : public AlbumListingTest, public ::testing::WithParamInterface<TotalCase> {};

// Each case sets a total beforehand and serves pages whose answers carry a total, then reads what
// the listing left in post.pictureTotal.
TEST_P(PictureTotalTest, IsSetOnlyWhenExactlyOneRowIsListedAtAPageEnd) {
  post.pictureTotal = GetParam().totalBefore;
  for (const auto& [id, body] : GetParam().pages) answerPage(id, body);

  list();

  EXPECT_EQ(post.pictureTotal, GetParam().expectedTotal);
}

// A page ending with exactly one listed row takes that page's total. One picture with no next id
// sets 57, and ten rows keep 12. After one picture, a missing second page or one without a total
// gives "0", and an empty page with total 8 gives 8. A two-row second page leaves the first page's
// 57.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureTotalTest,
    ::testing::Values(
        TotalCase{"FirstPageOfOnePicture", "12", {{"0", albumAnswer({kAddressWithoutNextId}, 57)}}, "57"},
        TotalCase{"FirstPageOfTenKeepsEarlierValue", "12",
                  {{"0", albumAnswer(pictureUrls(1, 10), 99)}, {pictureId(10), albumAnswer({}, 99)}}, "12"},
        TotalCase{"FirstPageOfTenKeepsEmptyValue", "",
                  {{"0", albumAnswer(pictureUrls(1, 10), 99)}, {pictureId(10), albumAnswer({}, 99)}}, ""},
        TotalCase{"EmptyFirstPageKeepsEarlierValue", "12", {{"0", albumAnswer({}, 5)}}, "12"},
        TotalCase{"SecondPageNotFoundAfterOnePicture", "12", {{"0", albumAnswer(pictureUrls(1, 1), 57)}}, "0"},
        TotalCase{"EmptySecondPageWithoutTotalAfterOnePicture", "12",
                  {{"0", albumAnswer(pictureUrls(1, 1), 57)}, {pictureId(1), albumAnswer({})}}, "0"},
        TotalCase{"EmptySecondPageWithTotalAfterOnePicture", "12",
                  {{"0", albumAnswer(pictureUrls(1, 1), 57)}, {pictureId(1), albumAnswer({}, 8)}}, "8"},
        TotalCase{"SecondPageWithRowsAfterOnePicture", "12",
                  {{"0", albumAnswer(pictureUrls(1, 1), 57)},
                   {pictureId(1), albumAnswer({pictureUrl(2), kAddressWithoutNextId}, 60)}},
                  "57"}),
    [](const ::testing::TestParamInfo<TotalCase>& info) { return std::string(info.param.name); });

// An answer that is no HTTP at all: the request fails before any body arrives.
testsupport::Reply notHttp() {
  testsupport::Reply reply;
  reply.rawHeaderBlock = "SSH-2.0-OpenSSH\r\n\r\n";
  return reply;
}

struct ClipboardCase {
  const char* name;
  testsupport::Reply lastReply;
  Text expectedClipboard;
};
void PrintTo(const ClipboardCase& c, std::ostream* out) { *out << c.name; }

class ClipboardTest : public AlbumListingTest, public ::testing::WithParamInterface<ClipboardCase> {};

// The second page's answer decides the clipboard. The "from before" text is replaced even when
// that request fails, which leaves the clipboard empty.
TEST_P(ClipboardTest, HoldsTheDecodedAnswerOfTheLastPage) {
  answerPage("0", albumAnswer(pictureUrls(1, 10)));
  answerPage(pictureId(10), GetParam().lastReply);
  window.putOnClipboard("from before");

  list();

  EXPECT_EQ(window.clipboard(), GetParam().expectedClipboard);
  EXPECT_EQ(window.rows().size(), 10u);
}

// The answer is percent-decoded, and UTF-8 text is turned into GBK before it goes on the
// clipboard.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipboardTest,
    ::testing::Values(
        ClipboardCase{"PercentEncodedAnswer",
                      testsupport::Reply::text("%7B%22data%22%3A%7B%22images%22%3A%5B%5D%7D%7D"),
                      "{\"data\":{\"images\":[]}}"},
        ClipboardCase{"UtfEightAnswerBecomesGbk",
                      testsupport::Reply::text("{\"error\":\"%E6%88%90%E5%8A%9F\",\"data\":{}}"),
                      "{\"error\":\"\xB3\xC9\xB9\xA6\",\"data\":{}}"},  // 成功
        ClipboardCase{"FailedRequest", notHttp(), ""}),
    [](const ::testing::TestParamInfo<ClipboardCase>& info) { return std::string(info.param.name); });

struct StringCase {
  const char* name;
  std::string answer;  // one picture, whose address ends the listing
  Text expectedAddress;
};
void PrintTo(const StringCase& c, std::ostream* out) { *out << c.name; }

class AnswerStringsTest : public AlbumListingTest, public ::testing::WithParamInterface<StringCase> {};

// The single picture's address also ends the listing, so exactly one row appears. Its column 1 is
// the converted GBK text, and a character GBK lacks becomes a question mark.
TEST_P(AnswerStringsTest, AppearInColumnOneInGbk) {
  answerPage("0", GetParam().answer);

  list();

  EXPECT_EQ(rowAddresses(window), Strings{GetParam().expectedAddress});
}

// "%E6%A3%89%E8%A5%96" is 棉襖 in UTF-8; in GBK 襖 is D2 5C, its second byte a backslash.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerStringsTest,
    ::testing::Values(
        StringCase{"GbkBackslashByteBeforeAQuote",
                   R"({"data":{"title":"%E6%A3%89%E8%A5%96","images":[{"url":"http://p.example/a.jpg"}]}})",
                   "http://p.example/a.jpg"},
        StringCase{"Utf8AddressConverted", R"({"data":{"images":[{"url":"http://p.example/%E4%B8%AD.jpg"}]}})",
                   "http://p.example/\xD6\xD0.jpg"},
        StringCase{"JsonEscapeInUtf8AnswerConverted",
                   R"({"data":{"title":"%E4%B8%AD","images":[{"url":"http://p.example/\u4e2d.jpg"}]}})",
                   "http://p.example/\xD6\xD0.jpg"},
        StringCase{"EmojiBecomesQuestionMark",
                   R"({"data":{"images":[{"url":"http://p.example/%E4%B8%AD%F0%9F%98%80.jpg"}]}})",
                   "http://p.example/\xD6\xD0?.jpg"}),
    [](const ::testing::TestParamInfo<StringCase>& info) { return std::string(info.param.name); });

// Repeats a to z in the middle until head, middle and tail reach length. The head is 29 bytes and
// the tail 4, so length must be at least 33.
std::string addressOfLength(std::size_t length) {
  const std::string head = "https://tiebapic.example.com/";
  const std::string tail = ".jpg";
  std::string middle;
  for (std::size_t i = 0; middle.size() < length - head.size() - tail.size(); ++i) middle += char('a' + i % 26);
  return head + middle + tail;
}

TEST_F(AlbumListingTest, ColumnOneKeepsTheRightmost83BytesOnlyWhereTheyAreAnAddress) {
  const std::string address60 = addressOfLength(60);
  const std::string address83 = addressOfLength(83);
  const std::string address84 = addressOfLength(84);
  const std::string address90 = addressOfLength(90);
  ASSERT_EQ(address90.size(), 90u);
  const std::string wrapped = "http://w.example/?src=" + address83;
  const std::string wrappedOverHttp = "https://w.example/?src=http://" + address83.substr(8) + "x";
  ASSERT_EQ(wrappedOverHttp.substr(wrappedOverHttp.size() - 83, 7), "http://");
  answerPage("0", albumAnswer({address60, address83, address84, address90, wrapped, wrappedOverHttp}));

  list();

  EXPECT_EQ(rowAddresses(window), (Strings{address60, address83, address84, address90, address83,
                                           wrappedOverHttp.substr(wrappedOverHttp.size() - 83)}));
}

struct NextIdCase {
  const char* name;
  std::string lastImage;  // the JSON of the page's last element
  Strings expectedRequests;
};
void PrintTo(const NextIdCase& c, std::ostream* out) { *out << c.name; }

class NextPictureIdTest : public AlbumListingTest, public ::testing::WithParamInterface<NextIdCase> {};

// Picture 1 is followed by the case's element. A second request goes out only when an id can be
// cut from that element's address, and the "abc" page is empty, so the listing stops there with
// two rows.
TEST_P(NextPictureIdTest, IsCutFromTheLastListedAddress) {
  answerPage("0", "{\"data\":{\"images\":[{\"url\":\"" + pictureUrl(1) + "\"}," + GetParam().lastImage + "]}}");
  answerPage("abc", albumAnswer({}));

  list();

  EXPECT_EQ(requestedPictureIds(), GetParam().expectedRequests);
  EXPECT_EQ(window.rows().size(), 2u);
  EXPECT_TRUE(window.messages().empty()) << "an album that has no more pictures is no fault";
}

// The id runs from after /item/ to the first dot, or, with no /item/ in the path, from the last
// segment's start to its first dot. The query and fragment are ignored. No dot, a bare folder, no
// path, or a url that is not a string give no id.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextPictureIdTest,
    ::testing::Values(
        NextIdCase{"FirstDotAfterItem", R"({"url":"https://tiebapic.example.com/pic/item/abc.def.jpg"})",
                   {"0", "abc"}},
        NextIdCase{"NoDotAfterItem", R"({"url":"https://tiebapic.example.com/pic/item/abc"})", {"0"}},
        NextIdCase{"NoItemLastSegment", R"({"url":"https://tiebapic.example.com/pic/abc.d.jpg"})", {"0", "abc"}},
        NextIdCase{"NoItemFolderOnly", R"({"url":"https://tiebapic.example.com/pic/"})", {"0"}},
        NextIdCase{"QueryAndFragmentLeftOut",
                   R"({"url":"https://tiebapic.example.com/item/abc.jpg?sign=)" + std::string(80, 'x') + R"(#a.b"})",
                   {"0", "abc"}},
        NextIdCase{"ItemOnlyInTheQuery", R"({"url":"https://tiebapic.example.com/abc.jpg?u=/item/x.jpg"})",
                   {"0", "abc"}},
        NextIdCase{"NoPath", R"({"url":"https://tiebapic.example.com?u=/item/x.jpg"})", {"0"}},
        NextIdCase{"NullUrl", R"({"url":null})", {"0"}},
        NextIdCase{"NoUrl", R"({"pic_type":0})", {"0"}}),
    [](const ::testing::TestParamInfo<NextIdCase>& info) { return std::string(info.param.name); });

TEST_F(AlbumListingTest, ElementsWithoutAStringUrlShowItsTextByKind) {
  // Each element still gets a numbered row. url null or missing, or a bare number element, shows
  // "0"; a numeric url shows its digits; true shows the GBK word in the comment; an object shows
  // nothing.
  answerPage("0", R"({"data":{"images":[{"url":null},5,{"url":12},{"url":true},{"url":{}},{"size":1}]}})");

  list();

  EXPECT_EQ(rowAddresses(window), (Strings{"0", "0", "12", "\xD5\xE6", "", "0"}));  // 真
  EXPECT_EQ(rowNumbers(window), numbersFromOneTo(6));
}

struct RepeatCase {
  const char* name;
  Pages pages;
  // Served for every pic_id that has no page of its own in pages.
  std::optional<std::string> anyOtherPage;
  int expectedRows;
  Strings expectedRequests;
};
void PrintTo(const RepeatCase& c, std::ostream* out) { *out << c.name; }

class RepeatingAlbumTest : public AlbumListingTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatingAlbumTest, EndsWithoutListingAPictureTwice) {
  for (const auto& [id, body] : GetParam().pages) answerPage(id, body);
  if (GetParam().anyOtherPage) answerAnyOtherPage(*GetParam().anyOtherPage);

  list();

  EXPECT_EQ(rowNumbers(window), numbersFromOneTo(GetParam().expectedRows));
  EXPECT_EQ(rowAddresses(window), listedAddresses(pictureUrls(1, GetParam().expectedRows)));
  EXPECT_EQ(requestedPictureIds(), GetParam().expectedRequests);
  EXPECT_TRUE(window.messages().empty());
}

// Listing stops on a page that repeats a picture already listed, adds none of that page's rows,
// and asks for nothing more. Ten rows from the same page twice, three rows when picture 3 answers
// with itself, and twenty rows when the third page goes back to pictures 5 to 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepeatingAlbumTest,
    ::testing::Values(
        RepeatCase{"SamePageForEveryRequest", {}, albumAnswer(pictureUrls(1, 10)), 10, {"0", pictureId(10)}},
        RepeatCase{"LastPictureAnswersWithItself",
                   {{"0", albumAnswer(pictureUrls(1, 3))}, {pictureId(3), albumAnswer({pictureUrl(3)})}},
                   std::nullopt, 3, {"0", pictureId(3)}},
        RepeatCase{"AlbumGoesBackToAnEarlierPage",
                   {{"0", albumAnswer(pictureUrls(1, 10))},
                    {pictureId(10), albumAnswer(pictureUrls(11, 20))},
                    {pictureId(20), albumAnswer(pictureUrls(5, 10))}},
                   std::nullopt, 20, {"0", pictureId(10), pictureId(20)}}),
    [](const ::testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.name); });

struct BrokenAnswerCase {
  const char* name;
  std::string secondAnswer;
  // The page never came, or came as no JSON at all: the user hears of the list's end. A JSON page
  // without pictures is the album's own end, and quiet.
  bool told = false;
};
void PrintTo(const BrokenAnswerCase& c, std::ostream* out) { *out << c.name; }

class BrokenAnswerTest : public AlbumListingTest, public ::testing::WithParamInterface<BrokenAnswerCase> {};

// Exactly two requests show these answers are not tried again. The first page's ten rows stay
// whatever the second page holds.
TEST_P(BrokenAnswerTest, EndsTheListingAndKeepsEarlierRows) {
  answerPage("0", albumAnswer(pictureUrls(1, 10)));
  answerPage(pictureId(10), GetParam().secondAnswer);

  list();

  EXPECT_EQ(rowAddresses(window), listedAddresses(pictureUrls(1, 10)));
  EXPECT_EQ(albumRequests().size(), 2u);
  EXPECT_EQ(errorMessages(window), GetParam().told ? Texts{incompleteList(10)} : Texts{});
}

// Brackets nested 10000 deep, or 20 MiB of them, count as no JSON and are reported. A JSON object
// missing data or images, or holding the wrong kind, ends quietly like an empty album. The last
// case's padding alone is kLargestAnswerInMemory bytes, so the whole answer is past the cap.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenAnswerTest,
    ::testing::Values(BrokenAnswerCase{"NotJson", "<html><body>busy</body></html>", true},
                      BrokenAnswerCase{"Empty", "", true},
                      BrokenAnswerCase{"NoData", R"({"no":1,"error":"gone"})"},
                      BrokenAnswerCase{"DataNotAnObject", R"({"data":[{"images":[]}]})"},
                      BrokenAnswerCase{"NoImages", R"({"data":{"total":3}})"},
                      BrokenAnswerCase{"ImagesNotAnArray", R"({"data":{"images":{"url":"x"}}})"},
                      BrokenAnswerCase{"DeeplyNested",
                                       R"({"data":{"images":)" + std::string(10000, '[') + std::string(10000, ']') + "}}",
                                       true},
                      BrokenAnswerCase{"TwentyMegabytesOfBrackets", std::string(20 << 20, '['), true},
                      // A whole album past the in-memory cap: the request fails, as a broken one does.
                      BrokenAnswerCase{"PicturesPastTheCapForAnswers",
                                       "{\"data\":{\"padding\":\"" +
                                           std::string(static_cast<std::size_t>(kLargestAnswerInMemory), 'p') +
                                           "\",\"images\":[{\"url\":\"" + kAddressWithoutNextId + "\"}]}}",
                                       true}),
    [](const ::testing::TestParamInfo<BrokenAnswerCase>& info) { return std::string(info.param.name); });

// The reply stops part-way through its body, which the listing treats as a failed request and
// tries again.
testsupport::Reply cutMidBody(testsupport::Reply reply) {
  reply.ending = testsupport::Reply::Ending::CutMidBody;
  return reply;
}

// Pages are keyed by pic_id; a missing key means the fixture answers 404.
struct EndCase {
  const char* name;
  std::map<std::string, testsupport::Reply> pages;  // by pic_id; any other id gets 404
  int listedPictures;                               // pictures 1 to this, in order
  Texts messages;
  std::size_t requests;  // album requests, every try counted
};
void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class ListingEndTest : public AlbumListingTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ListingEndTest, KeepsTheRowsAndTellsOnlyOfAPageThatNeverCame) {
  for (const auto& [id, reply] : GetParam().pages) answerPage(id, reply);

  list();

  EXPECT_EQ(rowNumbers(window), numbersFromOneTo(GetParam().listedPictures));
  EXPECT_EQ(rowAddresses(window), listedAddresses(pictureUrls(1, GetParam().listedPictures)));
  EXPECT_EQ(errorMessages(window), GetParam().messages);
  EXPECT_EQ(albumRequests().size(), GetParam().requests);
}

testsupport::Reply json(std::string body) { return testsupport::Reply::text(std::move(body), "application/json"); }
testsupport::Reply html(std::string body) { return testsupport::Reply::text(std::move(body), "text/html"); }
// What the forum serves in place of a page it wants a person to look at, with status 200.
const std::string kVerificationPage =
    "<!DOCTYPE html><html><head><title>安全验证</title></head>"
    "<body><p>Please verify that you are not a robot.</p></body></html>";

// A 404 is final; a 500 or a cut answer is tried again, and fails every try here.
const std::size_t kTries = static_cast<std::size_t>(RetryPolicy{}.maxTries);

// A 404, an HTML page at status 200, or a redirect to a missing page costs one request. A 500 or a
// cut body costs kTries. Each such end shows incompleteList(n) with its n rows kept. A JSON page
// without pictures is silent after earlier pictures and shows kNoPictures when nothing was listed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListingEndTest,
    ::testing::Values(
        EndCase{"NoMorePictures", {{"0", json(albumAnswer(pictureUrls(1, 10)))}, {pictureId(10), json(albumAnswer({}))}},
                10, {}, 2},
        EndCase{"FirstPageNotFound", {}, 0, {incompleteList(0)}, 1},
        EndCase{"EmptyAlbum", {{"0", json(albumAnswer({}))}}, 0, {kNoPictures}, 1},
        EndCase{"FirstPageHtmlWithStatus200", {{"0", html(kVerificationPage)}}, 0, {incompleteList(0)}, 1},
        EndCase{"SecondPageHtmlWithStatus200",
                {{"0", json(albumAnswer(pictureUrls(1, 10)))}, {pictureId(10), html(kVerificationPage)}}, 10,
                {incompleteList(10)}, 2},
        EndCase{"OnePictureThenNotFound", {{"0", json(albumAnswer(pictureUrls(1, 1)))}}, 1, {incompleteList(1)}, 2},
        EndCase{"SecondPageNotFound", {{"0", json(albumAnswer(pictureUrls(1, 10)))}}, 10, {incompleteList(10)}, 2},
        EndCase{"SecondPageServerErrorEveryTry",
                {{"0", json(albumAnswer(pictureUrls(1, 10)))}, {pictureId(10), testsupport::Reply::serverError()}}, 10,
                {incompleteList(10)}, 1 + kTries},
        EndCase{"SecondPageCutEveryTry",
                {{"0", json(albumAnswer(pictureUrls(1, 10)))},
                 {pictureId(10), cutMidBody(json(albumAnswer(pictureUrls(11, 20))))}},
                10, {incompleteList(10)}, 1 + kTries},
        EndCase{"ThirdPageRedirectedToAMissingPage",
                {{"0", json(albumAnswer(pictureUrls(1, 10)))},
                 {pictureId(10), json(albumAnswer(pictureUrls(11, 20)))},
                 {pictureId(20), testsupport::Reply::redirect("/gone")}},
                20, {incompleteList(20)}, 3}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(AlbumListingTest, TwentyMegabyteAnswerStillListsItsPictures) {
  // The 20 MiB padding still fits the in-memory cap, so the answer is parsed. Both pictures are
  // listed, and the second address yields no next id, which ends the listing.
  answerPage("0", "{\"data\":{\"padding\":\"" + std::string(20 << 20, 'p') + "\",\"images\":[{\"url\":\"" +
                      pictureUrl(1) + "\"},{\"url\":\"" + kAddressWithoutNextId + "\"}]}}");

  list();

  EXPECT_EQ(rowAddresses(window), listedAddresses({pictureUrl(1), kAddressWithoutNextId}));
}

struct ClosingCase {
  const char* name;
  int closeAtPass;
  std::size_t expectedRequests;
};
void PrintTo(const ClosingCase& c, std::ostream* out) { *out << c.name; }

class ClosedWindowTest : public AlbumListingTest, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosedWindowTest, StopsAtTheNextStep) {
  answerPage("0", albumAnswer(pictureUrls(1, 10), 20));
  answerPage(pictureId(10), albumAnswer(pictureUrls(11, 20), 20));
  answerPage(pictureId(20), albumAnswer({}, 20));
  // Runs on every pending-events pass, one per appended row, and closes the window at the case's
  // pass.
  window.onPendingEvents([this] {
    if (window.pendingEventPasses() == GetParam().closeAtPass) window.close();
  });

  list();

  EXPECT_EQ(window.pendingEventPasses(), GetParam().closeAtPass);
  EXPECT_EQ(rowNumbers(window), numbersFromOneTo(GetParam().closeAtPass));
  EXPECT_EQ(albumRequests().size(), GetParam().expectedRequests);
  // Zero calls after close show the listing touches the window no more once it closes.
  EXPECT_EQ(window.callsAfterClose(), 0);
}

// Closing at pass 10, the first page's last row, means the second page is never asked for. Closing
// at pass 12 leaves two requests made and 12 rows.
INSTANTIATE_TEST_SUITE_P(Cases, ClosedWindowTest,
                         ::testing::Values(ClosingCase{"OnFirstPage", 3, 1}, ClosingCase{"AtEndOfFirstPage", 10, 1},
                                           ClosingCase{"OnSecondPage", 12, 2}),
                         [](const ::testing::TestParamInfo<ClosingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace postpics::testing
