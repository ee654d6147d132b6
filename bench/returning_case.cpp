/*
 * Measures two cases against a local forum: a second download over an earlier run's folder after
 * the thread has changed, and what flushing each saved picture costs. ListedWindow bundles a
 * MemoryWindow with its post and command contexts, so a listing can be shown, downloaded with a
 * row choice, then checked for saved marks and exact file bytes. Each case builds two TimedSides
 * whose prepare resets folder and listing, warms each once from cold, then lets timeBothSides
 * alternate them, filing the first under postpics and the second under curl.
 */
#include "bench/returning_case.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "actions/download_all.h"
#include "actions/file_system.h"
#include "bench/saved_pictures.h"
#include "bench/whole_file.h"
#include "support/forum_pictures.h"
#include "text/text_types.h"
#include "window/command_context.h"
#include "window/memory_window.h"
#include "window/picture_list.h"

namespace postpics::bench {
namespace {

constexpr char kReturningThread[] = "8200000028";
constexpr char kFlushThread[] = "8200000029";
constexpr int kSavedFirst = 300;
constexpr int kAddedLater = 10;
// The picture the thread loses, counted from 1: in the middle, so every number after it moves.
constexpr int kDeletedPicture = 151;

// The real file layer, but a saved picture takes its name without waiting for the disk.
class UnflushedFileSystem : public FileSystem {
 protected:
  // Reports success without using the descriptor it is given.
  bool flushToDisk(int) override { return true; }
};

// The names download all gives the rows showing addresses, in order, and which of the post's
// pictures each shows.
struct ListedPictures {
  std::vector<std::string> addresses;
  std::vector<std::size_t> pictures;  // indexes into the post's pictures
};

ListedPictures listed(const DownloadablePost& post, const std::vector<std::size_t>& pictures) {
  ListedPictures list;
  for (const std::size_t picture : pictures) list.addresses.push_back(post.post.pictureAddresses[picture]);
  list.pictures = pictures;
  return list;
}

void expectFolderHolds(const DownloadablePost& post, const ListedPictures& list, const std::filesystem::path& folder) {
  // A name is the 1-based row number zero-padded to the digit count of the row total, then "_" and
  // the address's last kSavedNameTailLength characters: with 309 rows, row 0 gets "001_" plus that
  // tail.
  const int width = static_cast<int>(std::to_string(list.addresses.size()).size());
  for (std::size_t row = 0; row < list.addresses.size(); ++row) {
    const std::string& address = list.addresses[row];
    const std::string name = zeroPad(static_cast<int>(row) + 1, width) + "_" +
                             address.substr(address.size() - testsupport::kSavedNameTailLength);
    // Compares against the bytes of the picture this row shows, not of the row's own index, since
    // the lists skip or cut pictures.
    if (wholeFile(folder / name) != (*post.pictures)[list.pictures[row]]) {
      throw std::runtime_error((folder / name).string() + " does not hold its picture's bytes");
    }
  }
}

// Counts every request recorded since the server was last cleared, so callers take differences
// around a run.
int requestsSince(const testsupport::ForumSite& site) { return static_cast<int>(site.server().requests().size()); }

// A window showing list, its caption the post's title, and a download all of it into program.
class ListedWindow {
 public:
  ListedWindow(const DownloadablePost& post, ListedPictures list, const std::string& forumHost,
               std::filesystem::path program)
      : post_(post), list_(std::move(list)), command_{window_, context_, forumHost}, program_(std::move(program)) {}

  std::filesystem::path folder() const { return program_ / post_.post.scenario.title; }
  // The rows as a new listing shows them, no mark yet.
  void listAnew() { showListedPictures(window_, context_, post_.post.scenario.title, list_.addresses); }
  void download(FileSystem& fileSystem, RowChoice choice) { downloadAll(command_, fileSystem, program_, choice); }
  void expectSaved() const {
    expectAllMarkedSaved(window_);
    expectFolderHolds(post_, list_, folder());
  }
  int rows() const { return static_cast<int>(list_.addresses.size()); }

 private:
  // Held by reference, so the post must outlive the window.
  const DownloadablePost& post_;
  ListedPictures list_;
  MemoryWindow window_;
  PostContext context_;
  CommandContext command_;
  std::filesystem::path program_;
};

}  // namespace

ReturningFigures measureReturningRun(testsupport::ForumSite& site, std::size_t pictureSize,
                                     const std::filesystem::path& scratch, int runs) {
  const DownloadablePost post = publishDownloadablePost(site, kReturningThread, kSavedFirst + kAddedLater, pictureSize);
  std::vector<std::size_t> first;
  std::vector<std::size_t> later;
  // With 310 pictures, first takes indexes 0 to 299 and later takes all but index 150, so the
  // changed thread lists 309 rows and each picture after it shows one row earlier.
  for (std::size_t picture = 0; picture < post.post.pictureIds.size(); ++picture) {
    if (picture < kSavedFirst) first.push_back(picture);
    if (picture + 1 != kDeletedPicture) later.push_back(picture);
  }

  // The earlier run, once: its folder is laid again before every timed run, by links to its files
  // (a run only renames and replaces names, never writes into a file).
  ListedWindow earlier(post, listed(post, first), site.host(), scratch / "returning-earlier");
  std::filesystem::create_directories(scratch / "returning-earlier");
  earlier.listAnew();
  // One FileSystem serves the earlier run and both timed sides, so all of them flush as the
  // program does.
  FileSystem fileSystem;
  earlier.download(fileSystem, RowChoice::All);
  earlier.expectSaved();

  ListedWindow returning(post, listed(post, later), site.host(), scratch / "returning-program");
  std::filesystem::create_directories(scratch / "returning-program");
  int requestsBefore = 0;
  // Runs outside the clock before each timed run: it replaces the folder with hard links to the
  // earlier files, shows the changed listing unmarked, and notes the request count so the check
  // counts only this run.
  const auto layEarlierFolder = [&] {
    std::filesystem::remove_all(returning.folder());
    std::filesystem::copy(earlier.folder(), returning.folder(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::create_hard_links);
    returning.listAnew();
    requestsBefore = requestsSince(site);
  };
  ReturningFigures figures;
  figures.savedFirst = kSavedFirst;
  figures.added = kAddedLater;
  figures.listedAfter = returning.rows();
  const TimedSide finishing{[&] { returning.download(fileSystem, RowChoice::NotSaved); },
                            [&] {
                              returning.expectSaved();
                              // The NotSaved side must ask for the 10 added pictures and no more;
                              // each other listed picture has to come from the folder.
                              figures.pictureRequests = requestsSince(site) - requestsBefore;
                              if (figures.pictureRequests != kAddedLater) {
                                throw std::runtime_error("下载未完成的 asked for " +
                                                         std::to_string(figures.pictureRequests) + " pictures");
                              }
                            },
                            layEarlierFolder};
  const TimedSide everything{[&] { returning.download(fileSystem, RowChoice::All); },
                             [&] {
                               returning.expectSaved();
                               // The All side must ask once for each listed row even though the
                               // folder already holds most of them.
                               if (requestsSince(site) - requestsBefore != returning.rows()) {
                                 throw std::runtime_error("下载全部 did not ask for every picture once");
                               }
                             },
                             layEarlierFolder};
  // An untimed first run of each, for what a process pays once and the disk caches.
  timedRunFromCold(finishing);
  timedRunFromCold(everything);
  // finishing fills the postpics slot and everything the curl slot, and figures reads them back
  // that way.
  const CaseTimes times = timeBothSides(runs, finishing, everything);
  figures.finishing = times.postpics;
  figures.everything = times.curl;
  // Clears the recorded requests so a later case on the same site counts from zero.
  site.server().clearRequests();
  return figures;
}

FlushFigures measureFlushCost(testsupport::ForumSite& site, int pictures, std::size_t pictureSize,
                              const std::filesystem::path& scratch, int runs) {
  const DownloadablePost post = publishDownloadablePost(site, kFlushThread, pictures, pictureSize);
  std::vector<std::size_t> all;
  for (std::size_t picture = 0; picture < post.post.pictureIds.size(); ++picture) all.push_back(picture);
  ListedWindow window(post, listed(post, all), site.host(), scratch / "flush-program");
  std::filesystem::create_directories(scratch / "flush-program");
  FileSystem flushing;
  UnflushedFileSystem unflushed;
  // Removing the folder before each run makes both sides write every file into a fresh folder, so
  // their disk work matches.
  const auto newFolder = [&] {
    std::filesystem::remove_all(window.folder());
    window.listAnew();
  };
  const TimedSide flushed{[&] { window.download(flushing, RowChoice::All); }, [&] { window.expectSaved(); }, newFolder};
  const TimedSide withoutFlush{[&] { window.download(unflushed, RowChoice::All); }, [&] { window.expectSaved(); },
                               newFolder};
  timedRunFromCold(flushed);
  timedRunFromCold(withoutFlush);
  // Flushed runs fill the postpics slot and unflushed runs the curl slot; the report subtracts
  // their medians.
  const CaseTimes times = timeBothSides(runs, flushed, withoutFlush);
  site.server().clearRequests();
  FlushFigures figures;
  figures.pictures = pictures;
  figures.flushed = times.postpics;
  figures.unflushed = times.curl;
  return figures;
}

}  // namespace postpics::bench
