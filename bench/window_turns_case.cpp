/*
 * Runs each measurement in a child process of this same program and reads its report back.
 * measureWindowTurns starts the child with kWindowTurnsOption and eight values over a fresh
 * program directory, parses the two gap lines the child prints, and checks the pictures saved in
 * the child's folder. reportWindowTurns is that child: it rebuilds the arguments, drives Analyse
 * and then download all in a DrivenWindow through the relay, takes the largest event-loop gap of
 * each, and prints both with printGap in the order gapOf reads them.
 */
#include "bench/window_turns_case.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <stdexcept>

#include "bench/driven_window.h"
#include "bench/extra_trust.h"
#include "bench/child_process.h"
#include "support/forum_pictures.h"

namespace postpics::bench {
namespace {

constexpr int kChildArguments = 10;  // the program, the option and eight values

struct ChildArguments {
  std::string relayHost;
  std::string siteHost;
  std::string caFile;
  std::string postPageAddress;
  int listedPictures = 0;
  std::string downloadThreadId;
  int pictures = 0;
  std::filesystem::path programDirectory;
};

// Positions follow the argument order that measureWindowTurns passes; atoi gives 0 for a count
// that is not numeric.
ChildArguments childArguments(char** argv) {
  return {argv[2], argv[3], argv[4], argv[5], std::atoi(argv[6]), argv[7], std::atoi(argv[8]), argv[9]};
}

// The download post's first pictures, through the relay, as the child builds them again.
std::vector<std::string> downloadAddresses(const ChildArguments& arguments) {
  std::vector<std::string> addresses;
  // Numbers run from 1 to pictures, so pictures 3 passes 1, 2 and 3 to pictureId, and each path is
  // asked for from relayHost.
  for (int number = 1; number <= arguments.pictures; ++number) {
    addresses.push_back("https://" + arguments.relayHost +
                        testsupport::picturePath(arguments.siteHost, testsupport::pictureId(arguments.downloadThreadId, number)));
  }
  return addresses;
}

void printGap(const char* command, const EventLoopGap& gap) {
  // One line per command: the name, then six fields separated by spaces, in the order gapOf reads
  // them back.
  std::printf("%s %.6f %.6f %.6f %.6f %d %.6f\n", command, gap.largestSeconds, gap.cpuSecondsOfLargest,
              gap.waitSecondsOfLargest, gap.atSeconds, gap.turns, gap.commandSeconds);
}

// Reads one printGap line; a missing or out-of-order name throws, so analyse must be read before
// download.
EventLoopGap gapOf(std::istream& report, const char* command) {
  std::string name;
  EventLoopGap gap;
  report >> name >> gap.largestSeconds >> gap.cpuSecondsOfLargest >> gap.waitSecondsOfLargest >> gap.atSeconds >>
      gap.turns >> gap.commandSeconds;
  if (name != command) throw std::runtime_error(std::string("the window's process reported no ") + command);
  return gap;
}

}  // namespace

WindowTurnFigures measureWindowTurns(const testsupport::ForumSite& site, const LongLinkForum& forum,
                                     const std::filesystem::path& scratch, int pictures, int runs) {
  const std::filesystem::path programDirectory = scratch / "window-program";
  const DownloadablePost& post = forum.download();
  WindowTurnFigures figures;
  figures.downloadedPictures = pictures;
  for (int run = 0; run < runs; ++run) {
    // Emptied and recreated before each run, so expectPictures sees only this run's files.
    std::filesystem::remove_all(programDirectory);
    std::filesystem::create_directories(programDirectory);
    std::istringstream report(outputOfThisProgram(
        {kWindowTurnsOption, forum.host(), site.host(), testsupport::ForumServer::caFile(), forum.postPageAddress(),
         std::to_string(forum.listedPictures()), post.post.scenario.threadId, std::to_string(pictures),
         programDirectory.string()}));
    figures.analyse.push_back(gapOf(report, "analyse"));
    figures.download.push_back(gapOf(report, "download"));
    // Download all saves into a folder named after the post's title; only the first pictures
    // pictures are checked.
    expectPictures(post, programDirectory / post.post.scenario.title, static_cast<std::size_t>(pictures));
  }
  return figures;
}

int reportWindowTurns(int argc, char** argv) {
  // Returns 2 for a wrong argument count, which keeps it apart from 1 for a failed run.
  if (argc != kChildArguments) return 2;
  const ChildArguments arguments = childArguments(argv);
  // Qt sees only the program name, which keeps the eight values out of its option parsing;
  // QApplication keeps a reference to this count, so it must outlive the application.
  int qtArguments = 1;
  QApplication application(qtArguments, argv);
  trustForTransfers(arguments.caFile);
  try {
    DrivenWindow driven(arguments.relayHost, arguments.programDirectory);
    const EventLoopGap analyse = largestGapWhile([&] { driven.analyse(arguments.postPageAddress); });
    if (driven.window().rowCount() != arguments.listedPictures) throw std::runtime_error("Analyse listed too few rows");

    // Sets the download rows directly in place of Analyse's listing, with the default scenario's
    // title as the caption.
    showListedPictures(driven.window(), driven.post(), testsupport::PostScenario().title, downloadAddresses(arguments));
    const EventLoopGap download = largestGapWhile([&] { driven.downloadAll(); });
    expectAllMarkedSaved(driven.window());
    // Printed only after every row is marked saved; any throw above lands in the catch and prints
    // no gap lines.
    printGap("analyse", analyse);
    printGap("download", download);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "window turns: %s\n", error.what());
    return 1;
  }
}

}  // namespace postpics::bench
