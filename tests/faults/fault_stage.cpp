/*
 * Builds the pieces of a FaultStage run on first use: site() starts the forum with serverOptions
 * and published() publishes scenario. A row can therefore change both before either is used.
 * published() also fills listedAddresses and servedBodies from the post. The answer helpers
 * replace routes on the running server. prepareDisk seeds the earlier run's files, runWholeFlow
 * runs Analyse and then download all one picture at a time, and marks, rowAddresses and savedPath
 * read what the run left.
 */
#include "fault_stage.h"

#include <gtest/gtest.h>

#include "actions/download_all.h"
#include "window/picture_list.h"
#include "analysis/analyse_post.h"
#include "analysis/local_transfers.h"
#include "support/forum_pages.h"
#include "support/forum_pictures.h"
#include "text/cuts.h"

namespace postpics::faults {
namespace {

using testsupport::Reply;

constexpr const char* kJsonType = "application/json; charset=utf-8";
// A folder of another post that the earlier run saved, and one of its pictures.
constexpr const char* kEarlierPostFolder = "早前的帖子";
constexpr const char* kEarlierPostPicture = "01_0000000000000000000000000000000000000001.jpg";
// A row streams a gigabyte through the download folder, which must not sit in memory as a tmpfs
// would. Files here survive a reboot, so it lies on disk also where /tmp is a tmpfs.
constexpr const char* kOnDiskScratchParent = "/var/tmp";

// Three pictures at two to a page, so the album takes two pages.
testsupport::PostScenario smallPost() {
  return {.threadId = "8100000077",
          .title = "【图片】春日花园随拍_摄影吧",
          .forumName = "摄影",
          .pictureCount = 3,
          .pageSize = 2,
          .pictureSize = 2048};
}

}  // namespace

// The scratch folder lies under /var/tmp. originalSettings_ is read before this body switches to
// local transfers.
FaultStage::FaultStage() : scenario(smallPost()), scratch_(kOnDiskScratchParent) {
  std::filesystem::create_directory(program());
  testing::useLocalForumTransfers();
}

FaultStage::~FaultStage() { setTransferSettingsForTesting(originalSettings_); }

testsupport::ForumSite& FaultStage::site() {
  // serverOptions is read only here, when the forum starts; after stopForum a later call starts a
  // new forum.
  if (!site_) site_.emplace(serverOptions);
  return *site_;
}

const testsupport::PublishedPost& FaultStage::published() {
  // Publishes only once; changes to scenario after this have no effect.
  if (published_) return *published_;
  published_ = site().publish(scenario);
  listedAddresses = published_->pictureAddresses;
  for (int number = 1; number <= scenario.pictureCount; ++number) {
    // Picture numbers run from 1, addresses are indexed from 0, and each body is stored under its
    // address.
    servedBodies[listedAddresses[static_cast<std::size_t>(number - 1)]] = published_->pictureBody(number);
  }
  return *published_;
}

void FaultStage::stopForum() { site_.reset(); }

void FaultStage::answerPage(Reply reply) {
  // The reply is captured by copy, so every request for the page gets the same answer.
  site().server().handle("/p/" + published().scenario.threadId, [reply](const auto&) { return reply; });
}

void FaultStage::answerPicture(int number, Reply reply) {
  // at() throws for a number outside 1..pictureCount.
  const std::string& id = published().pictureIds.at(static_cast<std::size_t>(number - 1));
  site().server().handle(testsupport::picturePath(site().host(), id), [reply](const auto&) { return reply; });
}

void FaultStage::answerAlbum(std::map<std::string, Reply> byPictureId, Reply otherwise) {
  // Publishes first, if needed, so that publishing cannot come after this handler is installed.
  published();
  site().server().handle(std::string(testsupport::ForumSite::kAlbumPath),
                         [byPictureId, otherwise](const testsupport::RecordedRequest& request) {
                           const auto page = byPictureId.find(request.queryValue("pic_id"));
                           return page == byPictureId.end() ? otherwise : page->second;
                         });
}

Reply FaultStage::albumPage(const std::vector<std::string>& addresses, std::string filler) const {
  testsupport::PostScenario album = scenario;
  album.albumTitle = std::move(filler);
  std::vector<std::string> ids;
  // The ids are positions counted from 1: two addresses get "1" and "2".
  for (std::size_t i = 0; i < addresses.size(); ++i) ids.push_back(std::to_string(i + 1));
  return Reply::text(testsupport::albumAnswer(album, ids, addresses, true), kJsonType);
}

Reply FaultStage::noMorePictures() const { return albumPage({}); }

void FaultStage::mountProgramFolder(std::size_t sizeBytes) {
  mount_.emplace(program(), sizeBytes);
  // GTEST_SKIP marks the test skipped but returns only from this helper; the calling test goes on
  // unless it checks.
  if (!mount_->mounted()) GTEST_SKIP() << "no real disk to fill or lock: " << mount_->whyNotMounted();
}

void FaultStage::prepareDisk() {
  published();
  // Lies in the scratch root, beside the program folder.
  fixtures::writeFile(root() / "neighbour.txt", "beside the program folder");
  // A folder "a" is there, so a title "a/b" could make a folder inside it.
  std::filesystem::create_directory(program() / "a");
  const std::filesystem::path earlierPost = program() / kEarlierPostFolder;
  std::filesystem::create_directory(earlierPost);
  fixtures::writeFile(earlierPost / kEarlierPostPicture, "a picture of an earlier post");
  if (titleNamesAFolder) {
    // The folder name is folderName when set, otherwise the title.
    const std::filesystem::path folder = program() / this->folder();
    std::filesystem::create_directory(folder);
    fixtures::writeFile(folder / "notes.txt", "the user's own file");
    // The same post saved before, since edited: every picture already has a good file.
    for (int number = 1; number <= scenario.pictureCount; ++number) {
      const std::string& address = published_->pictureAddresses[static_cast<std::size_t>(number - 1)];
      // The width of the numbers comes from postContext.pictureTotal as it stands when this runs.
      fixtures::writeFile(folder / savedName(number, address), "earlier run: picture " + std::to_string(number));
    }
  }
  if (afterSeeding) afterSeeding();
}

std::chrono::steady_clock::duration FaultStage::runWholeFlow() {
  // A row's pageAddress, when set, is typed in place of the post's address.
  window.setEditText(pageAddress.empty() ? published().pageUrl : pageAddress);
  // site() starts the forum here if none is running.
  CommandContext command{window, postContext, site().host()};
  const auto start = std::chrono::steady_clock::now();
  analysePost(command);
  if (beforeDownload) beforeDownload();
  // One picture after another, in list order: the forum's log then reads as each row's tries in
  // turn, which is what these stages compare it with.
  downloadAll(command, *fileSystem, program(), RowChoice::All, DownloadPace{.picturesInFlight = 1});
  // The time covers Analyse, the beforeDownload hook and the download.
  return std::chrono::steady_clock::now() - start;
}

std::vector<Text> FaultStage::marks() const {
  std::vector<Text> marks;
  for (const auto& row : window.rows()) marks.push_back(row[kStatusColumn]);
  return marks;
}

std::vector<std::string> FaultStage::rowAddresses() const {
  std::vector<std::string> addresses;
  for (const auto& row : window.rows()) addresses.push_back(row[kAddressColumn]);
  return addresses;
}

std::string FaultStage::savedPath(int number, const std::string& address) const {
  // Relative to root(), so the path starts with "program".
  return (std::filesystem::path("program") / folder() / savedName(number, address)).string();
}

std::string FaultStage::savedName(int number, const std::string& address) const {
  const auto named = savedNames.find(address);
  const int tailLength = static_cast<int>(testsupport::kSavedNameTailLength);
  // Without an entry in savedNames, the name is the address's last kSavedNameTailLength bytes.
  const std::string name = named != savedNames.end() ? named->second : rightText(address, tailLength);
  // With a picture total of 3 the width is one digit and picture 2 becomes "2_" plus the name;
  // with 12 it becomes "02_".
  return zeroPad(number, textLength(postContext.pictureTotal)) + "_" + name;
}

// An empty folderName means the title is the folder.
std::filesystem::path FaultStage::folder() const { return folderName.empty() ? scenario.title : folderName; }

}  // namespace postpics::faults
