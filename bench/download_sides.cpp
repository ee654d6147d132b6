/*
 * Builds the two timed sides of a download case over one shared in-memory window. The constructor
 * lists the addresses as rows once and creates the program's directory. Each side is a TimedSide
 * of three callables: a transfer, a check of every file against the post, and a step that clears
 * the side's folder. All of them capture this, so the DownloadSides must outlive the sides it
 * returns.
 */
#include "bench/download_sides.h"

#include "actions/download_all.h"

namespace postpics::bench {

// post_ is kept by reference. command_ binds window_ and context_, which are declared before it
// and so already exist.
DownloadSides::DownloadSides(const DownloadablePost& post, std::vector<std::string> addresses,
                             const std::string& forumHost, const std::filesystem::path& scratch,
                             const std::string& label)
    : post_(post),
      addresses_(std::move(addresses)),
      command_{window_, context_, forumHost},
      programDirectory_(scratch / (label + "-program")),
      postpicsFolder_(programDirectory_ / post.post.scenario.title),
      curlFolder_(scratch / (label + "-curl")) {
  // The rows are listed once, so every postpics run downloads the same rows.
  showListedPictures(window_, context_, post_.post.scenario.title, addresses_);
  std::filesystem::create_directories(programDirectory_);
}

TimedSide DownloadSides::postpics(const DownloadPace& pace) {
  return {[this, pace] { downloadAll(command_, fileSystem_, programDirectory_, RowChoice::All, pace); },
          [this] {
            expectAllMarkedSaved(window_);
            expectPictures(post_, postpicsFolder_);
          },
          [this] { std::filesystem::remove_all(postpicsFolder_); }};
}

TimedSide DownloadSides::curl(const CurlPeer& peer, std::size_t pictures) {
  // Clipped to the rows that exist: the default SIZE_MAX takes all of them, and 30 of 500
  // addresses takes the first 30.
  const std::size_t count = std::min(pictures, addresses_.size());
  const std::vector<std::string> addresses(addresses_.begin(), addresses_.begin() + count);
  const std::vector<std::string> names(post_.fileNames.begin(), post_.fileNames.begin() + count);
  // Copies are captured, so the timed run does not slice the lists again.
  return {[this, addresses, names, peer] { curlFetchIntoFiles(addresses, names, curlFolder_, peer); },
          [this, count] { expectPictures(post_, curlFolder_, count); },
          [this] {
            // Unlike the program's folder, which is only removed, curl's folder is recreated,
            // because fopen makes no directories.
            std::filesystem::remove_all(curlFolder_);
            std::filesystem::create_directories(curlFolder_);
          }};
}

}  // namespace postpics::bench
