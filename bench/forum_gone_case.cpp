/*
 * Times how long download all takes to give up on a host that cannot be reached. secondsToGiveUp
 * lists ten pictures on that host in a window, times the command and throws unless it ended with
 * the one expected message and an untouched last row. measureForumGone takes a fresh unreachable
 * host of each kind every run and collects both timings.
 */
#include "bench/forum_gone_case.h"

#include <chrono>
#include <stdexcept>
#include <string>

#include "actions/download_all.h"
#include "support/unreachable_hosts.h"
#include "window/command_context.h"
#include "window/memory_window.h"
#include "window/picture_list.h"
#include "window/window_texts.h"

namespace postpics::bench {
namespace {

// Far more than download all tries before it gives up, so the last row is never reached.
constexpr int kPictures = 10;

double secondsToGiveUp(const std::string& goneHost, const std::filesystem::path& scratch) {
  MemoryWindow window;
  window.setCaption("gone");
  for (int number = 1; number <= kPictures; ++number) {
    // Forty characters: 39 'e's and the last digit of the number, so picture 10 ends in '0'.
    const std::string id = std::string(39, 'e') + std::to_string(number % 10);
    window.setCellText(window.appendRow(std::to_string(number)), kAddressColumn,
                       "http://" + goneHost + "/forum/item/" + id + ".jpg");
  }
  PostContext post;
  FileSystem fileSystem;
  CommandContext context{window, post, goneHost};
  const auto start = std::chrono::steady_clock::now();
  downloadAll(context, fileSystem, scratch);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const Text expected = forumUnreachableMessage(0, kPictures);
  // A run that left a status on the last row or said something else is rejected, so no figure
  // comes from a command that kept on downloading.
  if (window.messages().size() != 1 || window.messages()[0].text != expected ||
      !window.cellText(kPictures - 1, kStatusColumn).empty()) {
    throw std::runtime_error("download all did not give up on the forum that is gone");
  }
  return seconds;
}

}  // namespace

ForumGoneFigures measureForumGone(const std::filesystem::path& scratch, int runs) {
  ForumGoneFigures figures;
  // The two hosts take turns, so whatever else the machine does meanwhile falls on both alike.
  for (int run = 0; run < runs; ++run) {
    // Each host lives for one timing only and is gone before the next is made.
    const testsupport::PortWithNothingListening nothingListening;
    figures.nothingListening.push_back(secondsToGiveUp(nothingListening.host(), scratch));
    const testsupport::BlackHole blackHole;
    figures.blackHole.push_back(secondsToGiveUp(blackHole.host(), scratch));
  }
  return figures;
}

}  // namespace postpics::bench
