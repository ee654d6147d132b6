/*
 * Measures download all against a forum whose pictures fail in set ways, beside a run on the
 * healthy forum and beside wget and curl fetching the same addresses. FlakyForum publishes one
 * post on the site, makes its pictures answer with a strong ETag and honour ranges, and writes
 * their addresses to a list file for the peers. Each FlakySide pairs a run closure, which starts
 * from a fresh folder, with a saved closure that counts what that run stored. The server's faults
 * and request log are shared by every side, so arm must come right before each run and
 * extraRequests must be read right after it.
 */
#include "bench/flaky_forum_case.h"

#include <fstream>
#include <functional>

#include "actions/download_all.h"
#include "actions/file_system.h"
#include "bench/child_process.h"
#include "bench/saved_pictures.h"
#include "bench/whole_file.h"
#include "support/forum_pictures.h"
#include "window/command_context.h"
#include "window/memory_window.h"

namespace postpics::bench {
namespace {

using testsupport::CutPoint;
using testsupport::Fault;

constexpr char kFlakyThread[] = "8200000009";
constexpr int kPictures = 100;
constexpr std::size_t kPictureSize = 100 * 1024;
constexpr int kGonePicture = 50;          // counted from 1; not one of the flaky ones
constexpr int kEveryFlakyPicture = 3;     // pictures 3, 6, 9 … fail once
// The longest a peer may take over one run: wget waits up to 10 s between its twenty tries.
constexpr std::chrono::seconds kLongestPeerRun{600};

// The faults of the flaky pictures, in turn.
const Fault kFaults[] = {Fault::reset(CutPoint::MidBody), Fault::busy(503, "1"), Fault::closeWithoutAnswer()};

// With no '/' in address, rfind gives npos and npos + 1 wraps to 0, so the whole address is
// returned.
std::string baseName(const std::string& address) { return address.substr(address.rfind('/') + 1); }

// How many of the post's pictures folder holds byte for byte, under the names nameOf gives.
int savedPictures(const DownloadablePost& post, const std::filesystem::path& folder,
                  const std::function<std::string(std::size_t)>& nameOf) {
  // A picture counts only when its file exists and matches the published bytes exactly; a partial
  // or missing file adds nothing.
  int saved = 0;
  for (std::size_t i = 0; i < post.pictures->size(); ++i) {
    const std::filesystem::path file = folder / nameOf(i);
    if (std::filesystem::exists(file) && wholeFile(file) == (*post.pictures)[i]) ++saved;
  }
  return saved;
}

class FlakyForum {
 public:
  FlakyForum(testsupport::ForumSite& site, const std::filesystem::path& scratch)
      : site_(site), post_(publishDownloadablePost(site, kFlakyThread, kPictures, kPictureSize)), scratch_(scratch) {
    // As a real picture host does: a strong ETag and ranges honoured.
    for (const std::string& id : post_.post.pictureIds) {
      site_.server().version(testsupport::picturePath(site_.host(), id), {.strongEtag = true, .honourRanges = true});
    }
    std::ofstream list(scratch_ / "flaky-addresses.txt");
    for (const std::string& address : post_.post.pictureAddresses) list << address << "\n";
  }

  // Arms the faults for one run; healthy leaves only the picture that is gone.
  void arm(bool healthy) {
    testsupport::ForumServer& server = site_.server();
    server.clearFaults();
    server.clearRequests();
    // The gone picture is armed on every run, healthy or not, so each side meets the same 404 and
    // the healthy run differs only in the flaky faults.
    server.failNext(pathOf(kGonePicture), Fault::busy(404), kPictures);
    if (healthy) return;
    // The faults cycle through kFaults: picture 3 gets a mid-body reset, 6 a 503 asking for a
    // second, 9 a close without an answer, 12 a reset again, up to 99, for 33 flaky pictures in
    // all.
    for (int number = kEveryFlakyPicture, turn = 0; number <= kPictures; number += kEveryFlakyPicture, ++turn) {
      server.failNext(pathOf(number), kFaults[turn % std::size(kFaults)]);
    }
  }

  // The log counts requests since the last arm; a run of 140 requests gives 40, and a side that
  // gave up early can give a negative figure.
  int extraRequests() const { return static_cast<int>(site_.server().requests().size()) - kPictures; }

  // Leftovers of an earlier run are removed, so the saved count reflects this run alone.
  std::filesystem::path freshFolder(const std::string& label) const {
    const std::filesystem::path folder = scratch_ / ("flaky-" + label);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
  }

  const DownloadablePost& post() const { return post_; }
  std::filesystem::path addressList() const { return scratch_ / "flaky-addresses.txt"; }

 private:
  std::string pathOf(int number) const {
    // Numbers count from 1; at throws for a number outside the post.
    return testsupport::picturePath(site_.host(), post_.post.pictureIds.at(static_cast<std::size_t>(number - 1)));
  }

  testsupport::ForumSite& site_;
  DownloadablePost post_;
  std::filesystem::path scratch_;
};

// One side: a run from an armed forum and an empty folder, its time, then what it saved.
struct FlakySide {
  std::string name;
  bool healthy = false;
  std::function<RunTime()> run;
  std::function<int()> saved;
};

// The window, context and folder sit in one shared State, so the saved closure inspects the folder
// the last run wrote into; post refers into forum, which must outlive the side.
FlakySide postpicsSide(FlakyForum& forum, const std::string& forumHost, bool healthy) {
  struct State {
    MemoryWindow window;
    PostContext context;
    FileSystem fileSystem;
    std::filesystem::path programDirectory;
  };
  auto state = std::make_shared<State>();
  const std::string label = healthy ? "postpics-healthy" : "postpics";
  const DownloadablePost& post = forum.post();
  return {healthy ? "postpics, healthy forum" : "postpics", healthy,
          [state, &forum, forumHost, label, &post] {
            // Each run lists the pictures afresh in the same window before download all is timed.
            state->programDirectory = forum.freshFolder(label);
            showListedPictures(state->window, state->context, post.post.scenario.title, post.post.pictureAddresses);
            CommandContext command{state->window, state->context, forumHost};
            return timedRunFromCold({[&] { downloadAll(command, state->fileSystem, state->programDirectory); }});
          },
          [state, &post] {
            return savedPictures(post, state->programDirectory / post.post.scenario.title,
                                 [&post](std::size_t i) { return post.fileNames[i]; });
          }};
}

// The peers save under each address's last segment, so saved looks for those names directly in the
// folder; the wall time is taken here and the CPU time comes from the finished program.
FlakySide peerSide(FlakyForum& forum, const std::string& name, const std::string& label,
                   const std::function<std::vector<std::string>(const std::filesystem::path&)>& command) {
  auto folder = std::make_shared<std::filesystem::path>();
  const DownloadablePost& post = forum.post();
  return {name, false,
          [&forum, folder, label, command] {
            *folder = forum.freshFolder(label);
            const auto start = std::chrono::steady_clock::now();
            // A peer still running after kLongestPeerRun is left to runProgram's limit rather than
            // holding up the benchmark.
            const ProgramRun run = runProgram(command(*folder), kLongestPeerRun);
            return RunTime{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                           run.cpuSeconds};
          },
          [folder, &post] {
            return savedPictures(post, *folder, [&post](std::size_t i) { return baseName(post.post.pictureAddresses[i]); });
          }};
}

}  // namespace

FlakyForumFigures measureFlakyForum(testsupport::ForumSite& site, const std::filesystem::path& scratch, int runs) {
  FlakyForum forum(site, scratch);
  const std::string list = forum.addressList().string();
  std::vector<FlakySide> sides = {
      postpicsSide(forum, site.host(), true),
      postpicsSide(forum, site.host(), false),
      peerSide(forum, "wget (defaults)", "wget",
               [list](const std::filesystem::path& folder) {
                 return std::vector<std::string>{"wget", "-q", "-P", folder.string(), "-i", list};
               }),
      peerSide(forum, "curl --retry 3", "curl",
               [&forum](const std::filesystem::path& folder) {
                 std::vector<std::string> words{"curl", "-s", "--retry", "3", "--remote-name-all", "--output-dir",
                                                folder.string()};
                 for (const std::string& address : forum.post().post.pictureAddresses) words.push_back(address);
                 return words;
               }),
  };

  FlakyForumFigures figures;
  figures.pictures = kPictures;
  figures.gone = 1;
  // 100 / 3 gives 33, the flaky pictures 3 through 99.
  figures.failingOnce = kPictures / kEveryFlakyPicture;
  figures.sides.resize(sides.size());
  for (std::size_t i = 0; i < sides.size(); ++i) figures.sides[i].name = sides[i].name;
  // The program loads its CA store at its first request: an untimed run takes that.
  forum.arm(true);
  // The warm-up uses the healthy postpics side, which is first in sides, and records nothing.
  sides.front().run();
  for (int run = 0; run < runs; ++run) {
    for (std::size_t turn = 0; turn < sides.size(); ++turn) {
      // The starting side shifts by one each run: with four sides, run 0 goes 0,1,2,3 and run 1
      // goes 1,2,3,0.
      const std::size_t i = (turn + static_cast<std::size_t>(run)) % sides.size();
      forum.arm(sides[i].healthy);
      figures.sides[i].times.add(sides[i].run());
      figures.sides[i].saved.push_back(sides[i].saved());
      // Read before the next arm clears the log.
      figures.sides[i].extraRequests.push_back(forum.extraRequests());
    }
  }
  // Later cases on the same site start without leftover faults or requests.
  site.server().clearFaults();
  site.server().clearRequests();
  return figures;
}

}  // namespace postpics::bench
