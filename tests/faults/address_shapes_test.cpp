// One thread's pictures in every shape of address the forum's album answers carry, followed
// through the whole flow: listed by Analyse, paged by their ids, saved by download all under
// their ids, shown on their photo pages and opened as they are listed.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "actions/download_all.h"
#include "actions/preview.h"
#include "actions/scratch_files.h"
#include "analysis/analyse_post.h"
#include "analysis/local_transfers.h"
#include "analysis/watched_window.h"
#include "support/forum_pictures.h"
#include "support/forum_site.h"
#include "support/picture_shapes.h"
#include "support/status_marks.h"
#include "web/transfer_settings.h"

namespace postpics::faults {
namespace {

using testsupport::AddressShape;
using testsupport::kFailed;
using testsupport::kSaved;
using testsupport::ShapedPicture;
using Strings = std::vector<std::string>;

const Text kGbkForumName = "\xC9\xE3\xD3\xB0";  // "摄影"
const std::string kTitleOnDisk = "shapes";

// Each test gets a program folder in a fresh scratch folder and a local forum with a post that
// lists no pictures, so the album answers set up by answerAlbumInPages are the only pictures there
// are. The destructor puts back the transfer settings captured in originalSettings.
class AddressShapesTest : public ::testing::Test {
 protected:
  AddressShapesTest() {
    // This runs after every member is built, so originalSettings still holds the settings from
    // before the switch to local transfers.
    testing::useLocalForumTransfers();
    std::filesystem::create_directory(program());
    // With pictureCount 0 the post brings no pictures of its own.
    post = site.publish({.threadId = "8100000099", .title = kTitleOnDisk, .forumName = "摄影", .pictureCount = 0});
  }
  ~AddressShapesTest() override { setTransferSettingsForTesting(originalSettings); }

  // The album in pages of the given pictures, each page asked for by the id of the one before's
  // last picture; the page after the last one is empty.
  void answerAlbumInPages(const std::vector<std::vector<ShapedPicture>>& pages, int total) {
    // Keyed by the pic_id a request carries. For pages {{a, b}, {c}}, "0" gets the first page, b's
    // id the second and c's id the empty answer; each page must hold at least one picture for
    // back() to exist.
    std::map<std::string, std::string> byPictureId;
    std::string pictureId = "0";
    for (const auto& page : pages) {
      byPictureId[pictureId] = testsupport::shapedAlbumAnswer(page, total);
      pictureId = page.back().id;
    }
    // The answer to the last page's last id lists no pictures and ends the paging.
    byPictureId[pictureId] = testsupport::shapedAlbumAnswer({}, total);
    // The map is captured by value, so the handler keeps it after this call returns; any pic_id
    // not in it gets a 404.
    site.server().handle(std::string(testsupport::ForumSite::kAlbumPath),
                         [byPictureId](const testsupport::RecordedRequest& request) {
                           const auto page = byPictureId.find(request.queryValue("pic_id"));
                           if (page == byPictureId.end()) return testsupport::Reply::notFound();
                           return testsupport::Reply::text(page->second, "application/json");
                         });
  }

  // Types the post's address, runs Analyse, then saves every listed picture into the program
  // folder through the real file layer.
  void analyseAndDownload() {
    window.setEditText(post.pageUrl);
    analysePost(context);
    FileSystem fileSystem;
    downloadAll(context, fileSystem, program());
  }

  // What the shell gets from preview and from a double click on row.
  Strings openedFor(int row) {
    window.selectRow(row);
    // Only the addresses opened after this count are returned: first the one preview opened, then
    // the one the double click opened.
    const std::size_t before = window.openedAddresses().size();
    previewPicture(context);
    openRowUrl(context);
    return Strings(window.openedAddresses().begin() + static_cast<std::ptrdiff_t>(before),
                   window.openedAddresses().end());
  }

  // The photo page of one picture: the forum name in its GBK bytes, the thread id and the
  // picture's id, with the other query values as the tests expect them.
  std::string photoPage(const std::string& pictureId) const {
    return "http://" + site.host() + "/photo/p?kw=" + kGbkForumName + "&flux=1&tid=" + post.scenario.threadId +
           "&pic_id=" + pictureId + "&pn=1&fp=2&see_lz=0";
  }

  std::filesystem::path program() const { return scratch.path() / "program"; }
  std::filesystem::path folder() const { return program() / kTitleOnDisk; }
  Strings requestedPictureIds() const {
    Strings ids;
    for (const auto& request : site.albumRequests()) ids.push_back(request.queryValue("pic_id"));
    return ids;
  }
  // Index 1 holds each row's address, index 2 its status mark.
  Strings column(int index) const {
    Strings texts;
    for (const auto& row : window.rows()) texts.push_back(row[static_cast<std::size_t>(index)]);
    return texts;
  }
  Strings rowAddresses() const { return column(1); }
  Strings marks() const { return column(2); }

  // Declared first, so the settings are read before the constructor changes them.
  const TransferSettings originalSettings = transferSettings();
  fixtures::ScratchDirectory scratch;
  testsupport::ForumSite site;
  testsupport::PublishedPost post;
  testing::WatchedWindow window;
  PostContext postContext;
  // Declared last because it refers to window, postContext and site, which must be built before
  // it.
  CommandContext context{window, postContext, site.host()};
};

// A 40-digit id of its own for every picture of a test.
std::string idOf(int number) { return testsupport::pictureId("shapes", number); }

}  // namespace
}  // namespace postpics::faults

namespace postpics::testsupport {
// Defined in AddressShape's namespace so that gtest finds it by argument-dependent lookup and
// prints the shape's name in failure messages.
void PrintTo(AddressShape shape, std::ostream* out) { *out << shapeName(shape); }
}  // namespace postpics::testsupport

namespace postpics::faults {
namespace {

class OneShapeTest : public AddressShapesTest, public ::testing::WithParamInterface<AddressShape> {};

TEST_P(OneShapeTest, IsListedPagedSavedPreviewedAndOpened) {
  // Serves one picture in this test's shape under the id of picture 1; the trace names the shape
  // in every failure below.
  const ShapedPicture picture = testsupport::servePictureShaped(site.server(), GetParam(), idOf(1));
  SCOPED_TRACE(testsupport::shapeName(GetParam()));
  answerAlbumInPages({{picture}}, 1);

  analyseAndDownload();

  EXPECT_EQ(rowAddresses(), Strings{picture.listed});
  // A picture without an id leaves nothing to page from, so the listing is expected to ask only
  // for the first page.
  const Strings expectedRequests = picture.id.empty() ? Strings{"0"} : Strings{"0", picture.id};
  EXPECT_EQ(requestedPictureIds(), expectedRequests);
  EXPECT_TRUE(window.messages().empty());
  // No file name to save under: the row is marked failed and the folder holds nothing.
  if (picture.fileName.empty()) {
    EXPECT_EQ(marks(), Strings{kFailed});
    EXPECT_TRUE(fixtures::entriesBelow(folder()).empty());
  } else {
    // One picture on the first page sets the total, "1": the number takes one digit.
    EXPECT_EQ(marks(), Strings{kSaved});
    EXPECT_EQ(fixtures::entriesBelow(folder()), std::set<std::string>{"1_" + picture.fileName});
    EXPECT_EQ(fixtures::readFile(folder() / ("1_" + picture.fileName)), picture.body);
  }
  // Preview opens the photo page for the picture's id; the double click opens the address exactly
  // as listed.
  EXPECT_EQ(openedFor(0), (Strings{photoPage(picture.id), picture.listed}));
}

// Nine shapes, each run as its own test case.
constexpr AddressShape kEveryShape[] = {AddressShape::ForumForm,  AddressShape::LongerHost, AddressShape::ShorterHost,
                                        AddressShape::SignedQuery, AddressShape::Resized,   AddressShape::Wrapper,
                                        AddressShape::Fragment,    AddressShape::SixtyBytes, AddressShape::NoAddress};

// Names each case after its shape, so a failing case shows which one.
INSTANTIATE_TEST_SUITE_P(Shapes, OneShapeTest, ::testing::ValuesIn(kEveryShape),
                         [](const auto& info) { return std::string(testsupport::shapeName(info.param)); });

TEST_F(AddressShapesTest, EightShapesOverThreePagesAreAllListedAndSaved) {
  // Every shape but NoAddress, so all eight can be saved.
  const AddressShape shapes[] = {AddressShape::ForumForm,  AddressShape::SignedQuery, AddressShape::Resized,
                                 AddressShape::LongerHost, AddressShape::ShorterHost, AddressShape::Wrapper,
                                 AddressShape::Fragment,   AddressShape::SixtyBytes};
  std::vector<ShapedPicture> pictures;
  for (const AddressShape shape : shapes) {
    pictures.push_back(testsupport::servePictureShaped(site.server(), shape, idOf(static_cast<int>(pictures.size()) + 1)));
  }
  // The first page ends on the resized form, the second on the wrapper.
  answerAlbumInPages({{pictures[0], pictures[1], pictures[2]}, {pictures[3], pictures[4], pictures[5]},
                      {pictures[6], pictures[7]}},
                     8);

  analyseAndDownload();

  Strings listed;
  std::set<std::string> files;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    listed.push_back(pictures[i].listed);
    // The expected names carry two-digit numbers, 01 to 08; the leading "0" gives that only while
    // there are fewer than ten pictures.
    files.insert("0" + std::to_string(i + 1) + "_" + pictures[i].fileName);
  }
  EXPECT_EQ(rowAddresses(), listed);
  // The first request asks for "0"; each later one asks with the last id of the page before:
  // pictures[2], pictures[5], then pictures[7], whose answer is the empty page.
  EXPECT_EQ(requestedPictureIds(), (Strings{"0", pictures[2].id, pictures[5].id, pictures[7].id}));
  EXPECT_EQ(marks(), Strings(8, kSaved));
  EXPECT_EQ(fixtures::entriesBelow(folder()), files);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    // The shape's name labels a failed comparison.
    EXPECT_EQ(fixtures::readFile(folder() / ("0" + std::to_string(i + 1) + "_" + pictures[i].fileName)),
              pictures[i].body)
        << testsupport::shapeName(shapes[i]);
  }
  EXPECT_TRUE(window.messages().empty());
}

}  // namespace
}  // namespace postpics::faults
