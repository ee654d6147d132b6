#include "bench/parallel_case.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "actions/download_all.h"
#include "bench/child_process.h"
#include "bench/download_sides.h"
#include "bench/extra_trust.h"
#include "bench/peak_memory.h"
#include "bench/saved_pictures.h"
#include "window/memory_window.h"

namespace postpics::bench {
namespace {

constexpr int kPicturesInFlight = 4;
// The longest one peer run may take: the slowest, one at a time, takes some twenty seconds.
constexpr std::chrono::seconds kLongestPeerRun{600};

// A side and how one run of it is timed: a run of the program from cold on a thread of its own,
// or a peer program with the CPU time it used.
struct Side {
  std::string name;
  std::function<RunTime()> run;
};

Side postpicsSide(const std::string& name, DownloadSides& sides, int picturesInFlight) {
  const TimedSide side = sides.postpics(DownloadPace{.picturesInFlight = picturesInFlight});
  return {name, [side] { return timedRunFromCold(side); }};
}

// A peer program writing the post's pictures under the names download all gives them into a
// fresh folder, checked file by file after every run.
Side peerSide(const std::string& name, const DownloadablePost& post, const std::filesystem::path& folder,
              std::vector<std::string> command) {
  return {name, [&post, folder, command] {
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            const auto start = std::chrono::steady_clock::now();
            const ProgramRun run = runProgram(command, kLongestPeerRun);
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (run.exitStatus != 0) throw std::runtime_error(command.front() + " failed");
            expectPictures(post, folder);
            return RunTime{wall, run.cpuSeconds};
          }};
}

// curl's own config file: every address with the name its file gets.
std::filesystem::path curlConfig(const std::vector<std::string>& addresses, const DownloadablePost& post,
                                 const std::filesystem::path& file) {
  std::ofstream config(file);
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    config << "url = \"" << addresses[i] << "\"\noutput = \"" << post.fileNames[i] << "\"\n";
  }
  return file;
}

// aria2c's input file: every address, then its file's name on the next line.
std::filesystem::path aria2List(const std::vector<std::string>& addresses, const DownloadablePost& post,
                                const std::filesystem::path& file) {
  std::ofstream list(file);
  for (std::size_t i = 0; i < addresses.size(); ++i) list << addresses[i] << "\n  out=" << post.fileNames[i] << "\n";
  return file;
}

}  // namespace

DownloadMemory measureDownloadMemory(const LongLinkForum& forum, const std::string& caFile,
                                     const std::filesystem::path& scratch) {
  const std::filesystem::path addressFile = scratch / "memory-addresses.txt";
  {
    std::ofstream list(addressFile);
    for (const std::string& address : forum.pictureAddresses()) list << address << "\n";
  }
  const std::filesystem::path programDirectory = scratch / "memory-program";
  std::filesystem::create_directories(programDirectory);
  std::istringstream report(outputOfThisProgram(
      {kDownloadMemoryOption, forum.host(), caFile, addressFile.string(), programDirectory.string()}));
  DownloadMemory memory;
  report >> memory.beforeKilobytes >> memory.peakKilobytes;
  std::filesystem::remove_all(programDirectory);
  return memory;
}

int downloadForPeakMemory(const std::string& forumHost, const std::string& caFile, const std::string& addressFile,
                          const std::string& programDirectory) {
  trustForTransfers(caFile);
  std::vector<std::string> addresses;
  std::ifstream list(addressFile);
  for (std::string address; std::getline(list, address);) addresses.push_back(address);
  MemoryWindow window;
  PostContext context;
  showListedPictures(window, context, "memory", addresses);
  CommandContext command{window, context, forumHost};
  FileSystem fileSystem;
  const long before = peakResidentKilobytes();
  downloadAll(command, fileSystem, programDirectory);
  expectAllMarkedSaved(window);
  std::printf("%ld %ld\n", before, peakResidentKilobytes());
  return 0;
}

ParallelFigures measureParallelDownload(const LongLinkForum& forum, const CurlTrust& trust,
                                        const std::filesystem::path& scratch, const std::string& label, int runs) {
  const DownloadablePost& post = forum.download();
  const std::vector<std::string>& addresses = forum.pictureAddresses();
  DownloadSides sides(post, addresses, forum.host(), scratch, label);
  const std::filesystem::path curlFolder = scratch / (label + "-curl-parallel");
  const std::filesystem::path aria2Folder = scratch / (label + "-aria2");
  const std::string config = curlConfig(addresses, post, scratch / (label + "-curl.config")).string();
  const std::string list = aria2List(addresses, post, scratch / (label + "-aria2.list")).string();
  const std::string inFlight = std::to_string(kPicturesInFlight);

  std::vector<Side> all = {
      postpicsSide("postpics", sides, kPicturesInFlight),
      postpicsSide("postpics, one at a time", sides, 1),
      peerSide("curl --parallel --parallel-max 4", post, curlFolder,
               {"curl", "-s", "--fail", "--cacert", trust.oneCall, "--parallel", "--parallel-max", inFlight,
                "--output-dir", curlFolder.string(), "-K", config}),
      peerSide("aria2c -j 4", post, aria2Folder,
               {"aria2c", "-q", "-j", inFlight, "--ca-certificate=" + trust.oneCall, "--file-allocation=none",
                "--auto-file-renaming=false", "-d", aria2Folder.string(), "-i", list}),
      {"curl, one call, one at a time",
       [side = sides.curl(trust.peer(CurlConnections::OneKept))] { return timedRunFromCold(side); }},
  };
  ParallelFigures figures;
  figures.pictures = static_cast<int>(addresses.size());
  figures.pictureSize = post.pictures->front().size();
  for (const Side& side : all) figures.sides.push_back({side.name, {}});
  // The program loads its CA store at its first request: an untimed run takes that.
  all.front().run();
  for (int run = 0; run < runs; ++run) {
    for (std::size_t turn = 0; turn < all.size(); ++turn) {
      const std::size_t i = (turn + static_cast<std::size_t>(run)) % all.size();
      figures.sides[i].times.add(all[i].run());
    }
  }
  return figures;
}

}  // namespace postpics::bench
