/*
 * Drives the preview commands against an in-memory window and checks which addresses each hands to
 * the shell. previewPicture builds a forum photo page from the post's forum name and thread id and
 * a picture id cut from the selected row's column 1. openRowUrl opens that column's text as it
 * stands, and openInBrowser passes an address through. The fixture fills rows and selects one, and
 * the tests read back openedAddresses(). With no row selected, neither command opens, locks or
 * reports anything.
 */
#include "actions/preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/memory_window.h"

namespace postpics {
namespace {

const Text kForumHost = "tieba.example.com";
const Text kGbkForumName = "\xCC\xF9\xB0\xC9";  // "贴吧", raw GBK

// An address of the album listing's form: 39-byte prefix, 40-byte picture id, 4-byte extension.
const Text kPrefix = "http://tiebapic.example.com/forum/item/";
// Forty characters, so kFullAddress is 39 + 40 + 4 = 83 bytes, the length the first photo-page
// case reads by position.
const Text kPictureId = "0123456789abcdef0123456789abcdef01234567";
const Text kFullAddress = kPrefix + kPictureId + ".jpg";
const Text kSign = "c8e1d0c3d5b4a69788796a5b4c3d2e1f";  // 32 hex digits, as the forum signs addresses

class PreviewTest : public ::testing::Test {
 protected:
  // The forum name stays raw GBK bytes. The expected photo page carries them in kw= without
  // percent-encoding.
  PreviewTest() {
    post.forumName = kGbkForumName;
    post.threadId = "9876543210";
  }
  // Appends one row per address, numbered from 1 by the current row count, with the address in
  // column 1. Selection is left to the test.
  void showRows(const std::vector<Text>& addresses) {
    for (const Text& address : addresses) {
      window.setCellText(window.appendRow(std::to_string(window.rowCount() + 1)), 1, address);
    }
  }

  // What command hands to the shell when one row shows columnText and is selected.
  std::vector<Text> openedFor(void (*command)(CommandContext&), const Text& columnText) {
    // A window of its own, so the fixture's rows and selection cannot change the result.
    MemoryWindow oneRow;
    oneRow.setCellText(oneRow.appendRow("1"), 1, columnText);
    oneRow.selectRow(0);
    // Shares the fixture's post and host, so the forum name and thread id set in the constructor
    // reach the command.
    CommandContext oneRowContext{oneRow, post, kForumHost};
    command(oneRowContext);
    return oneRow.openedAddresses();
  }

  MemoryWindow window;
  PostContext post;
  CommandContext context{window, post, kForumHost};
};

struct PhotoPageCase {
  const char* what;
  Text columnText;
  Text expectedPictureId;
};

TEST_F(PreviewTest, OpensThePhotoPageNamingForumThreadAndPicture) {
  // These pin the byte counts the cases rely on. At 83 bytes the id is the 40 bytes after the
  // 39-byte prefix.
  ASSERT_EQ(kPrefix.size(), 39u);
  ASSERT_EQ(kFullAddress.size(), 83u);
  const Text sixtyBytes = kPrefix + kPictureId.substr(0, 17) + ".jpg";
  ASSERT_EQ(sixtyBytes.size(), 60u);
  // At other lengths the id runs from after /item/, or after the last slash, to the next dot, and
  // any query is dropped. Where no dot follows, the page still opens, with an empty pic_id.
  const PhotoPageCase cases[] = {
      {"83 bytes: bytes 40 to 79", kFullAddress, kPictureId},
      {"60 bytes: the id between /item/ and the dot", sixtyBytes, kPictureId.substr(0, 17)},
      {"cut inside the id: no dot, no id", kFullAddress.substr(0, 60), ""},
      {"signed query left out", "http://127.1:8080/forum/pic/item/" + kPictureId + ".jpg?tbpicau=2026-12-13-05_" + kSign,
       kPictureId},
      {"resized: the last segment", "http://tiebapic.example.com/forum/w=580/sign=" + kSign + "/" + kPictureId + ".jpg",
       kPictureId},
      {"39 bytes: no id", kPrefix, ""},
      {"empty", "", ""},
  };
  for (const PhotoPageCase& c : cases) {
    const Text expected = "http://tieba.example.com/photo/p?kw=\xCC\xF9\xB0\xC9&flux=1&tid=9876543210&pic_id=" +
                          c.expectedPictureId + "&pn=1&fp=2&see_lz=0";
    EXPECT_EQ(openedFor(previewPicture, c.columnText), std::vector<Text>{expected}) << c.what;
  }
}

TEST_F(PreviewTest, PhotoPageUsesTheSelectedRow) {
  // Both rows are well-formed 83-byte addresses with different ids. Finding kPictureId therefore
  // proves the selected second row was used.
  showRows({kPrefix + std::string(40, 'a') + ".jpg", kFullAddress});
  window.selectRow(1);

  previewPicture(context);

  ASSERT_EQ(window.openedAddresses().size(), 1u);
  EXPECT_NE(window.openedAddresses()[0].find("&pic_id=" + kPictureId + "&"), Text::npos);
}

TEST_F(PreviewTest, BeforeAnyAnalysisTheKeysStayWithEmptyValues) {
  // A default PostContext has an empty forum name and thread id. kw= and tid= are still written,
  // with nothing after them.
  post = PostContext{};
  showRows({kFullAddress});
  window.selectRow(0);

  previewPicture(context);

  EXPECT_EQ(window.openedAddresses(),
            std::vector<Text>{"http://tieba.example.com/photo/p?kw=&flux=1&tid=&pic_id=" + kPictureId +
                              "&pn=1&fp=2&see_lz=0"});
}

TEST_F(PreviewTest, DoubleClickOpensTheAddressExactlyAsShown) {
  // A bare "0", spaces, raw high bytes and percent escapes: none of them is encoded or decoded on
  // the way.
  for (const Text& shown : {kFullAddress, Text("0"), Text("http://example.com/\xCC\xF9 a b?x=1&y=%41")}) {
    EXPECT_EQ(openedFor(openRowUrl, shown), std::vector<Text>{shown});
  }
}

TEST_F(PreviewTest, NothingHappensWithoutASelectedRow) {
  showRows({kFullAddress, kFullAddress});

  previewPicture(context);
  openRowUrl(context);

  EXPECT_TRUE(window.openedAddresses().empty());
  // The empty lock log and message list show the commands return before locking the window or
  // warning.
  EXPECT_TRUE(window.lockLog().empty());
  EXPECT_TRUE(window.messages().empty());
}

TEST_F(PreviewTest, OpenInBrowserHandsTheAddressToTheShellUnchanged) {
  const Text address = "http://tieba.example.com/photo/p?kw=\xCC\xF9\xB0\xC9";

  openInBrowser(window, address);

  EXPECT_EQ(window.openedAddresses(), std::vector<Text>{address});
}

}  // namespace
}  // namespace postpics
