#pragma once
// The two sides of a download-all case: downloadAll of the listed addresses through the in-memory
// window into the program's folder, and curl fetching the same addresses into a folder of its own.
// Each side starts from an empty folder and is checked, file by file, after every run.

#include <filesystem>
#include <string>
#include <vector>

#include "actions/download_all.h"
#include "actions/file_system.h"
#include "window/command_context.h"
#include "window/memory_window.h"
#include "bench/curl_baseline.h"
#include "bench/run_timing.h"
#include "bench/saved_pictures.h"

namespace postpics::bench {

class DownloadSides {
 public:
  // addresses: the post's pictures as the rows hold them; files go into folders under scratch
  // named after label, so cases do not meet.
  DownloadSides(const DownloadablePost& post, std::vector<std::string> addresses, const std::string& forumHost,
                const std::filesystem::path& scratch, const std::string& label);
  DownloadSides(const DownloadSides&) = delete;
  DownloadSides& operator=(const DownloadSides&) = delete;

  TimedSide postpics(const DownloadPace& pace = builtDownloadPace());
  // Curl fetching the first pictures addresses (all of them when not given).
  TimedSide curl(const CurlPeer& peer, std::size_t pictures = SIZE_MAX);

 private:
  const DownloadablePost& post_;
  std::vector<std::string> addresses_;
  MemoryWindow window_;
  PostContext context_;
  CommandContext command_;
  FileSystem fileSystem_;
  std::filesystem::path programDirectory_;
  std::filesystem::path postpicsFolder_;
  std::filesystem::path curlFolder_;
};

}  // namespace postpics::bench
