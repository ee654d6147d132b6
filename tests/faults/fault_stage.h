#pragma once
// One run of the whole flow, Analyse and then download all, as a user makes it: a post on the
// local forum, a program folder inside a scratch folder that holds the files of an earlier run,
// and the in-memory window. A row of the fault table first makes one part of it misbehave.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions/file_system.h"
#include "actions/scratch_files.h"
#include "analysis/watched_window.h"
#include "window/post_context.h"
#include "disks/tmpfs_mount.h"
#include "support/forum_site.h"
#include "web/transfer_settings.h"

namespace postpics::faults {

class FaultStage {
 public:
  FaultStage();
  ~FaultStage();
  FaultStage(const FaultStage&) = delete;
  FaultStage& operator=(const FaultStage&) = delete;

  // What a row may change before the run.

  // The post, until the forum publishes it: three small pictures, two to an album page.
  testsupport::PostScenario scenario;
  // What the forum's TLS side presents, until the forum starts.
  testsupport::ServerOptions serverOptions;
  // Whether the title names a folder; the earlier run left its pictures there when it does.
  bool titleNamesAFolder = true;
  // Typed into the edit box in place of the post's page address, when not empty.
  std::string pageAddress;
  // The column 1 texts the listing must show, in order, and the bytes each address serves:
  // the published post's, unless a row serves an album of its own.
  std::vector<std::string> listedAddresses;
  std::map<std::string, std::string> servedBodies;
  // The saved file's name after its number and "_", by address, where it is not the address's
  // last 44 bytes; and the folder's name on disk, where it is not the title.
  std::map<std::string, std::string> savedNames;
  std::string folderName;
  std::unique_ptr<FileSystem> fileSystem = std::make_unique<FileSystem>();
  std::function<void()> afterSeeding;    // the disk, once the earlier run's files are there
  std::function<void()> beforeDownload;  // between the two commands
  // A second host, for a row that puts the pictures elsewhere.
  std::unique_ptr<testsupport::ForumServer> otherServer;

  // The forum, started on first use; the post, published on first use.
  testsupport::ForumSite& site();
  const testsupport::PublishedPost& published();
  // Stops the forum: from now on nothing listens on its port.
  void stopForum();

  // Answers in place of what the published post serves.
  void answerPage(testsupport::Reply reply);
  void answerPicture(int number, testsupport::Reply reply);
  // Album requests are answered by the pic_id they ask for; any other id gets otherwise.
  void answerAlbum(std::map<std::string, testsupport::Reply> byPictureId, testsupport::Reply otherwise);
  // An album answer listing these addresses, with filler as the album's title.
  testsupport::Reply albumPage(const std::vector<std::string>& addresses, std::string filler = "") const;
  // The answer after the last picture: no more of them.
  testsupport::Reply noMorePictures() const;

  // Mounts a tmpfs of sizeBytes as the program folder, or skips the test saying why it cannot.
  void mountProgramFolder(std::size_t sizeBytes);
  fixtures::TmpfsMount& mount() { return *mount_; }

  // The run.

  const std::filesystem::path& root() const { return scratch_.path(); }
  std::filesystem::path program() const { return root() / "program"; }
  // Writes the earlier run's files inside and beside the program folder, then afterSeeding.
  void prepareDisk();
  // Analyse, then download all; the time the two took.
  std::chrono::steady_clock::duration runWholeFlow();

  // What the run left.

  testing::WatchedWindow window;
  PostContext postContext;
  std::vector<Text> marks() const;
  std::vector<std::string> rowAddresses() const;
  // Where the row numbered `number` (from 1) showing address is saved, relative to root().
  std::string savedPath(int number, const std::string& address) const;

 private:
  std::string savedName(int number, const std::string& address) const;
  std::filesystem::path folder() const;

  const TransferSettings originalSettings_ = transferSettings();
  fixtures::ScratchDirectory scratch_;  // on a real disk, also where /tmp is a tmpfs
  std::optional<fixtures::TmpfsMount> mount_;  // declared after the scratch folder: gone before it is removed
  std::optional<testsupport::ForumSite> site_;
  std::optional<testsupport::PublishedPost> published_;
};

}  // namespace postpics::faults
