#include "analysis/analyse_post.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <string>
#include <vector>

#include "local_album.h"
#include "local_transfers.h"
#include "support/forum_pages.h"
#include "support/forum_site.h"
#include "watched_window.h"
#include "web/transfer_settings.h"

namespace postpics::testing {
namespace {

using testsupport::AlbumEncoding;
using testsupport::AlbumFault;
using testsupport::PostScenario;
using testsupport::PublishedPost;
using Strings = std::vector<std::string>;
using Texts = std::vector<Text>;

const std::string kTitle = "【图片】春日花园随拍_摄影吧";
const Text kGbkTitle = "\xA1\xBE\xCD\xBC\xC6\xAC\xA1\xBF\xB4\xBA\xC8\xD5\xBB\xA8\xD4\xB0\xCB\xE6\xC5\xC4\x5F\xC9\xE3\xD3\xB0\xB0\xC9";
const std::string kForumName = "摄影";
const Text kGbkForumName = "\xC9\xE3\xD3\xB0";
const std::string kEncodedForumName = "%E6%91%84%E5%BD%B1";  // every UTF-8 byte escaped
class AnalysePostTest : public ::testing::Test {
 protected:
  AnalysePostTest() { useLocalForumTransfers(); }

  static PostScenario scenario(int pictureCount = 25) {
    return {.title = kTitle, .forumName = kForumName, .pictureCount = pictureCount};
  }

  void press(const std::string& editText) {
    window.setEditText(editText);
    analysePost(context);
  }

  void expectLockedThenUnlocked() const { EXPECT_EQ(window.lockLog(), (std::vector<bool>{true, false})); }

  testsupport::ForumSite site;
  WatchedWindow window;
  PostContext post;
  CommandContext context{window, post, site.host()};
};

TEST_F(AnalysePostTest, FillsThePostContextCaptionAndList) {
  const PublishedPost published = site.publish(scenario());

  press(published.pageUrl);

  EXPECT_EQ(post.threadId, published.scenario.threadId);
  EXPECT_EQ(post.forumName, kGbkForumName);
  EXPECT_EQ(window.caption(), kGbkTitle);
  EXPECT_EQ(rowNumbers(window), numbersFromOneTo(25));
  EXPECT_EQ(rowAddresses(window), published.pictureAddresses);
  EXPECT_EQ(window.clipboard(), testsupport::albumAnswer(published.scenario, {}, {}, true));
  const auto requests = site.albumRequests();
  ASSERT_EQ(requests.size(), 4u);
  for (const auto& request : requests) {
    EXPECT_EQ(request.queryValue("word"), kEncodedForumName);
    EXPECT_EQ(request.queryValue("tid"), published.scenario.threadId);
  }
  EXPECT_EQ(requests[0].queryValue("pic_id"), "0");
  expectLockedThenUnlocked();
  EXPECT_TRUE(window.messages().empty());
}

// How one published album differs from the plain scenario, and what the listing makes of it.
struct AlbumCase {
  const char* name;
  std::function<void(PostScenario&)> change;
  int listedPictures;            // the first ones of the album, in order
  std::size_t albumRequests;
  Texts messages{};              // none when the album ended as albums do
};
void PrintTo(const AlbumCase& c, std::ostream* out) { *out << c.name; }

class AlbumScenarioTest : public AnalysePostTest, public ::testing::WithParamInterface<AlbumCase> {};

TEST_P(AlbumScenarioTest, ListsThePicturesBeforeAnyFaultOnceAndUnlocks) {
  PostScenario album = scenario();
  GetParam().change(album);
  const PublishedPost published = site.publish(album);

  press(published.pageUrl);

  const auto& all = published.pictureAddresses;
  EXPECT_EQ(rowAddresses(window), Strings(all.begin(), all.begin() + GetParam().listedPictures));
  EXPECT_EQ(rowNumbers(window), numbersFromOneTo(GetParam().listedPictures));
  EXPECT_EQ(site.albumRequests().size(), GetParam().albumRequests);
  EXPECT_EQ(errorMessages(window), GetParam().messages);
  expectLockedThenUnlocked();
}

std::function<void(PostScenario&)> encoded(AlbumEncoding encoding, std::string albumTitle = "春日花园随拍") {
  return [=](PostScenario& album) {
    album.encoding = encoding;
    album.albumTitle = albumTitle;
  };
}

std::function<void(PostScenario&)> faulty(AlbumFault fault, int afterPicture) {
  return [=](PostScenario& album) {
    album.albumFault = fault;
    album.albumFaultAfterPicture = afterPicture;
  };
}

// Every try a page that keeps failing in passing gets.
const std::size_t kTries = static_cast<std::size_t>(RetryPolicy{}.maxTries);

// Pages of 10 out of 25 pictures: a whole listing asks for 0, after 10, after 20 and after 25. A
// 404 is final; a 500 or a cut answer is tried again, and fails every try here.
INSTANTIATE_TEST_SUITE_P(
    Albums, AlbumScenarioTest,
    ::testing::Values(
        AlbumCase{"Json", encoded(AlbumEncoding::Json), 25, 4},
        AlbumCase{"PercentEncoded", encoded(AlbumEncoding::PercentEncoded), 25, 4},
        AlbumCase{"PercentEncodedLowerCase", encoded(AlbumEncoding::PercentEncodedLowerCase), 25, 4},
        AlbumCase{"PercentEncodedWithEmoji", encoded(AlbumEncoding::PercentEncoded, "花园😀随拍"), 25, 4},
        AlbumCase{"JsonWithEmoji", encoded(AlbumEncoding::Json, "花园😀随拍"), 25, 4},
        // 襖 is D2 5C in GBK: its second byte must not pass for a backslash before the closing quote.
        AlbumCase{"PercentEncodedTitleEndingInBackslashByte", encoded(AlbumEncoding::PercentEncoded, "春日棉襖"), 25, 4},
        AlbumCase{"LastPictureRepeatedForEver", [](PostScenario& album) { album.endlessLastPicture = true; }, 25, 4},
        AlbumCase{"ServerErrorFirst", faulty(AlbumFault::ServerError, 0), 0, kTries, {incompleteList(0)}},
        AlbumCase{"NotJsonAfterTen", faulty(AlbumFault::NotJson, 10), 10, 2, {incompleteList(10)}},
        AlbumCase{"NotJsonFirst", faulty(AlbumFault::NotJson, 0), 0, 1, {incompleteList(0)}},
        AlbumCase{"EmptyImagesFirst", faulty(AlbumFault::EmptyImages, 0), 0, 1, {kNoPictures}},
        AlbumCase{"NotFoundAfterTwenty", faulty(AlbumFault::NotFound, 20), 20, 3, {incompleteList(20)}},
        AlbumCase{"MissingImagesAfterTen", faulty(AlbumFault::MissingImages, 10), 10, 2},
        AlbumCase{"EmptyImagesAfterTwenty", faulty(AlbumFault::EmptyImages, 20), 20, 3},
        AlbumCase{"CutBodyAfterTen", faulty(AlbumFault::CutBody, 10), 10, 1 + kTries, {incompleteList(10)}}),
    [](const ::testing::TestParamInfo<AlbumCase>& info) { return std::string(info.param.name); });

TEST_F(AnalysePostTest, SecondPressLeavesOnlyTheSecondPostsRows) {
  PostScenario first = scenario(12);
  first.threadId = "8100000001";
  first.firstPageSize = 1;
  first.total = 57;
  PostScenario second = scenario(10);
  second.threadId = "8100000002";
  second.title = "second";
  second.forumName = "abc";
  second.total = 99;
  const PublishedPost firstPost = site.publish(first);
  const PublishedPost secondPost = site.publish(second);

  press(firstPost.pageUrl);
  ASSERT_EQ(post.pictureTotal, "57");
  ASSERT_EQ(rowAddresses(window), firstPost.pictureAddresses);
  press(secondPost.pageUrl);

  EXPECT_EQ(post.threadId, "8100000002");
  EXPECT_EQ(post.forumName, "abc");
  EXPECT_EQ(window.caption(), "second");
  EXPECT_EQ(rowAddresses(window), secondPost.pictureAddresses);
  EXPECT_EQ(rowNumbers(window), numbersFromOneTo(10));
  EXPECT_EQ(post.pictureTotal, "57") << "ten pictures on the first page leave the total alone";
  EXPECT_EQ(site.albumRequests().back().queryValue("word"), "%61%62%63");
  EXPECT_EQ(window.lockLog(), (std::vector<bool>{true, false, true, false}));
}

struct PageCase {
  const char* name;
  std::string page;  // UTF-8; "HOST" stands for the forum host
  Text threadId;
  Text title;
  Text forumName;
  std::string word;  // as sent in the album request
};
void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

class PageCutTest : public AnalysePostTest, public ::testing::WithParamInterface<PageCase> {};

std::string withHost(std::string text, const std::string& host) {
  for (std::size_t at = text.find("HOST"); at != std::string::npos; at = text.find("HOST", at + host.size())) {
    text.replace(at, 4, host);
  }
  return text;
}

TEST_P(PageCutTest, CutsTheFirstThreadIdTitleAndForumName) {
  PostScenario page = scenario();
  page.threadId = "1";
  // The album knows no thread of the names the pages carry: each listing is one empty answer.
  page.forumName = "other";
  page.pageText = withHost(GetParam().page, site.host());
  const PublishedPost published = site.publish(page);

  press(published.pageUrl);

  EXPECT_EQ(post.threadId, GetParam().threadId);
  EXPECT_EQ(window.caption(), GetParam().title);
  EXPECT_EQ(post.forumName, GetParam().forumName);
  const auto requests = site.albumRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].target.find("?word=" + GetParam().word + "&tid=" + GetParam().threadId + "&pic_id=0&"),
            std::string::npos)
      << requests[0].target;
  EXPECT_EQ(window.clipboard(), testsupport::unknownThreadAnswer());
  EXPECT_EQ(errorMessages(window), Texts{kNoPictures}) << "a page that came is no fault; an empty album is told";
  expectLockedThenUnlocked();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageCutTest,
    ::testing::Values(
        PageCase{"FirstLinkAndFirstTitle",
                 "<title>" + kTitle + "</title><title>second</title><a href=\"http://HOST/p/111\"></a>"
                 "<a href=\"http://HOST/p/222\"></a>\"forum_name\":\"abc\",\"forum_name\":\"xyz\"",
                 "111", kGbkTitle, "abc", "%61%62%63"},
        PageCase{"HttpsLinkOnly", "<title>t</title><a href=\"https://HOST/p/123\"></a>", "123", "t", "", ""},
        PageCase{"LinkWithQueryKeptWhole", "<a href=\"http://HOST/p/123?pid=4\"></a>", "123?pid=4", "", "", ""},
        // Without a link of its own the page's thread is the one the typed address names, "/p/1".
        PageCase{"EscapedForumName", R"("forum_name":"\u6444\u5f71")", "1", "", kGbkForumName, kEncodedForumName},
        PageCase{"ForumNameAsUtf8", "\"forum_name\":\"" + kForumName + "\"", "1", "", kGbkForumName,
                 kEncodedForumName},
        // A post by its page data alone, whose other markers are all in the wrong case.
        PageCase{"MarkersMatchCaseSensitively",
                 "<TITLE>t</TITLE><a href=\"HTTP://HOST/p/5\"></a>\"FORUM_NAME\":\"abc\""
                 "<script>var PageData = {};</script>",
                 "1", "", "", ""}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// Where the thread id comes from when the page does not link to its thread over http: its link
// over https, else the typed address. The address lends its thread only to a post page, one that
// names its forum or carries the page data: a page with neither and no link of its own is no
// post, even at a post's address. A page that names no thread by any of these lists nothing.
enum class Outcome {
  Listed,          // the published thread's pictures
  AlbumFindsNone,  // a post without its forum's name: the album, asked, knows no such thread
  NotAPost,        // no album request, and the box that says so
};
struct ThreadSourceCase {
  const char* name;
  std::string page;     // UTF-8; "HOST" stands for the forum host, "TID" for the published thread
  std::string address;  // typed into the edit box, the same placeholders; the page is served there
  Outcome outcome;
};
void PrintTo(const ThreadSourceCase& c, std::ostream* out) { *out << c.name; }

class ThreadSourceTest : public AnalysePostTest, public ::testing::WithParamInterface<ThreadSourceCase> {};

TEST_P(ThreadSourceTest, ListsTheThreadItNamesOrSaysItIsNoPost) {
  const PublishedPost published = site.publish(scenario(12));
  const std::string threadId = published.scenario.threadId;
  auto filled = [&](const std::string& text) {
    std::string result = withHost(text, site.host());
    for (std::size_t at = result.find("TID"); at != std::string::npos; at = result.find("TID", at + threadId.size())) {
      result.replace(at, 3, threadId);
    }
    return result;
  };
  const std::string address = filled(GetParam().address);
  const std::string page = filled(GetParam().page);
  const std::string path = address.substr(address.find('/', std::string("http://").size()));
  site.server().handle(path.substr(0, path.find('?')),
                       [page](const auto&) { return testsupport::Reply::text(page, "text/html; charset=utf-8"); });
  post.pictureTotal = "7";
  window.appendRow("an earlier post's row");

  press(address);

  switch (GetParam().outcome) {
    case Outcome::Listed:
      EXPECT_EQ(post.threadId, threadId);
      EXPECT_EQ(rowAddresses(window), published.pictureAddresses);
      EXPECT_EQ(site.albumRequests().size(), 3u);
      EXPECT_TRUE(window.messages().empty());
      break;
    case Outcome::AlbumFindsNone:
      EXPECT_EQ(post.threadId, threadId);
      EXPECT_EQ(post.forumName, "");
      EXPECT_TRUE(window.rows().empty());
      EXPECT_EQ(site.albumRequests().size(), 1u);
      EXPECT_EQ(errorMessages(window), Texts{kNoPictures});
      break;
    case Outcome::NotAPost:
      EXPECT_EQ(post.threadId, "");
      EXPECT_TRUE(window.rows().empty());
      EXPECT_TRUE(site.albumRequests().empty());
      EXPECT_EQ(errorMessages(window), Texts{kNotAPost});
      EXPECT_EQ(post.pictureTotal, "7");
      break;
  }
  expectLockedThenUnlocked();
}

const std::string kForumNameMember = "\"forum_name\":\"\\u6444\\u5f71\"";
const std::string kVerificationPage =
    "<html><head><title>安全验证</title></head><body><p>请完成下方验证后继续操作</p></body></html>";
const std::string kPageData = "<script>var PageData = {\"user\":{}};</script>";

INSTANTIATE_TEST_SUITE_P(
    Pages, ThreadSourceTest,
    ::testing::Values(
        ThreadSourceCase{"HttpLinkOnly", "<a href=\"http://HOST/p/TID\">" + kForumNameMember, "http://HOST/f?kz=TID",
                         Outcome::Listed},
        ThreadSourceCase{"HttpsLinkOnly", "<a href=\"https://HOST/p/TID\">" + kForumNameMember,
                         "http://HOST/f?kz=TID", Outcome::Listed},
        ThreadSourceCase{"HttpLinkBeforeHttpsLink",
                         "<a href=\"https://HOST/p/999\"><a href=\"http://HOST/p/TID\">" + kForumNameMember,
                         "http://HOST/f?kz=TID", Outcome::Listed},
        ThreadSourceCase{"NoLinkThreadInTypedAddress", kForumNameMember, "http://HOST/p/TID?pid=5#5", Outcome::Listed},
        ThreadSourceCase{"PageDataOnlyThreadInTypedAddress", kPageData, "http://HOST/p/TID?pid=5#5",
                         Outcome::AlbumFindsNone},
        ThreadSourceCase{"NoLinkNoThreadInTypedAddress", kForumNameMember, "http://HOST/f?kz=TID", Outcome::NotAPost},
        ThreadSourceCase{"NoLinkNoDigitsAfterP", kForumNameMember, "http://HOST/p/latest", Outcome::NotAPost},
        ThreadSourceCase{"VerificationPage", kVerificationPage, "http://HOST/safecheck?from=TID", Outcome::NotAPost},
        // The page, not the address, says what it is.
        ThreadSourceCase{"VerificationPageAtThePostAddress", kVerificationPage, "http://HOST/p/TID?pid=5#5",
                         Outcome::NotAPost}),
    [](const ::testing::TestParamInfo<ThreadSourceCase>& info) { return std::string(info.param.name); });

class NoPageTest : public AnalysePostTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoPageTest, LeavesEverythingEmptySaysSoAndAsksNoAlbum) {
  post = {.forumName = "old name", .threadId = "99", .pictureTotal = "7"};
  window.setCaption("old title");
  window.appendRow("old row");
  window.putOnClipboard("old clipboard");

  press(withHost(GetParam(), site.host()));

  EXPECT_EQ(post.threadId, "");
  EXPECT_EQ(post.forumName, "");
  EXPECT_EQ(post.pictureTotal, "7");
  EXPECT_EQ(window.caption(), "");
  EXPECT_EQ(window.clipboard(), "");
  EXPECT_TRUE(window.rows().empty());
  EXPECT_TRUE(site.albumRequests().empty());
  EXPECT_EQ(errorMessages(window), Texts{kPostNotFetched});
  expectLockedThenUnlocked();
}

INSTANTIATE_TEST_SUITE_P(EditBox, NoPageTest,
                         ::testing::Values("not an address", "", "http://HOST/p/unknown", "http://127.0.0.1:1/p/1"));

TEST_F(AnalysePostTest, ClosingTheWindowMidListingStopsThereWithoutTouchingIt) {
  const PublishedPost published = site.publish(scenario());
  window.onPendingEvents([this] {
    if (window.rows().size() == 4) window.close();
  });

  press(published.pageUrl);

  EXPECT_EQ(rowNumbers(window), numbersFromOneTo(4));
  EXPECT_EQ(site.albumRequests().size(), 1u);
  EXPECT_EQ(window.lockLog(), (std::vector<bool>{true}));
  EXPECT_EQ(window.callsAfterClose(), 0);
}

TEST_F(AnalysePostTest, ClosingTheWindowWhileTheNameIsDecodedStopsBeforeTheListing) {
  const PublishedPost published = site.publish(scenario());
  window.putOnClipboard("before");
  window.setCaption("before");
  window.onPendingEvents([this] { window.close(); });

  press(published.pageUrl);

  EXPECT_EQ(window.pendingEventPasses(), 1);
  EXPECT_TRUE(site.albumRequests().empty());
  EXPECT_EQ(window.clipboard(), "before");
  EXPECT_EQ(window.caption(), "before");
  EXPECT_EQ(window.lockLog(), (std::vector<bool>{true}));
  EXPECT_EQ(window.callsAfterClose(), 0);
}

TEST_F(AnalysePostTest, TwentyMegabytePageIsCutLikeAnyOther) {
  PostScenario big = scenario();
  // Markers at the far end, behind 20 MB of Chinese text and stray quotes and angle brackets.
  std::string filler;
  while (filler.size() < (20u << 20)) filler += "春日花园随拍 \"<p>\" ";
  big.pageText = "<html>" + filler + testsupport::postPage(site.host(), big);
  const PublishedPost published = site.publish(big);

  press(published.pageUrl);

  EXPECT_EQ(post.threadId, published.scenario.threadId);
  EXPECT_EQ(post.forumName, kGbkForumName);
  EXPECT_EQ(window.caption(), kGbkTitle);
  EXPECT_EQ(rowAddresses(window), published.pictureAddresses);
  expectLockedThenUnlocked();
}

}  // namespace
}  // namespace postpics::testing
