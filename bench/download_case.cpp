#include "bench/download_case.h"

#include <memory>
#include <stdexcept>

#include "actions/download_all.h"
#include "actions/picture_list.h"
#include "app/memory_window.h"
#include "bench/curl_baseline.h"
#include "bench/whole_file.h"
#include "text/codepage.h"
#include "support/forum_pictures.h"
#include "text/numbers.h"

namespace postpics::bench {
namespace {

using testsupport::ForumSite;
using testsupport::PublishedPost;

constexpr char kDownloadThread[] = "8200000003";
constexpr char kSavedMark[] = "\xA1\xCC";  // "√"

// The names download all gives the files, so curl writes as many files of the same names.
std::vector<std::string> savedFileNames(const PublishedPost& post) {
  const int totalLength = static_cast<int>(std::to_string(post.pictureAddresses.size()).size());
  std::vector<std::string> names;
  for (std::size_t i = 0; i < post.pictureAddresses.size(); ++i) {
    const std::string& address = post.pictureAddresses[i];
    names.push_back(zeroPad(static_cast<int>(i) + 1, totalLength) + "_" + address.substr(address.size() - kPictureFileNameLength));
  }
  return names;
}

using Pictures = std::shared_ptr<const std::vector<std::string>>;

// The forum makes a picture's bytes anew for every request, which takes longer than sending them;
// served from memory instead, both sides measure the transfer and the saving alone.
Pictures servePicturesFromMemory(ForumSite& site, const PublishedPost& post) {
  auto bodies = std::make_shared<std::vector<std::string>>();
  for (std::size_t i = 0; i < post.pictureIds.size(); ++i) bodies->push_back(post.pictureBody(static_cast<int>(i) + 1));
  const Pictures pictures = std::move(bodies);
  for (std::size_t i = 0; i < post.pictureIds.size(); ++i) {
    site.server().handle(testsupport::picturePath(site.host(), post.pictureIds[i]),
                         [pictures, i](const testsupport::RecordedRequest&) {
                           return testsupport::Reply::text((*pictures)[i], "image/jpeg");
                         });
  }
  return pictures;
}

void expectPictures(const Pictures& pictures, const std::vector<std::string>& names,
                    const std::filesystem::path& folder) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (wholeFile(folder / names[i]) != (*pictures)[i]) {
      throw std::runtime_error((folder / names[i]).string() + " does not hold the picture's bytes");
    }
  }
}

void expectAllMarkedSaved(const MemoryWindow& window) {
  for (int row = 0; row < window.rowCount(); ++row) {
    if (window.cellText(row, kStatusColumn) != kSavedMark) {
      throw std::runtime_error("row " + std::to_string(row + 1) + " was not marked saved");
    }
  }
}

}  // namespace

DownloadFigures measureDownload(ForumSite& site, int pictures, std::size_t pictureSize,
                          const std::filesystem::path& scratch, int runs) {
  const PublishedPost post =
      site.publish({.threadId = kDownloadThread, .pictureCount = pictures, .pictureSize = pictureSize});
  const std::vector<std::string> names = savedFileNames(post);
  const Pictures bodies = servePicturesFromMemory(site, post);

  // The window as the listing leaves it: the caption shows the title, the rows the addresses.
  MemoryWindow window;
  window.setCaption(utf8ToGbk(post.scenario.title));
  for (const std::string& address : post.pictureAddresses) {
    window.setCellText(window.appendRow(toText(window.rowCount() + 1)), kAddressColumn, address);
  }
  PostContext context;
  context.pictureTotal = toText(pictures);
  CommandContext command{window, context, site.host()};
  FileSystem fileSystem;
  const std::filesystem::path programDirectory = scratch / "program";
  const std::filesystem::path curlFolder = scratch / "curl";
  std::filesystem::create_directories(programDirectory);
  std::filesystem::create_directories(curlFolder);

  const std::filesystem::path postpicsFolder = programDirectory / post.scenario.title;
  TimedSide postpics{[&] { downloadAll(command, fileSystem, programDirectory); },
                     [&] {
                       expectAllMarkedSaved(window);
                       expectPictures(bodies, names, postpicsFolder);
                     }};
  TimedSide curl{[&] { curlFetchIntoFiles(post.pictureAddresses, names, curlFolder); },
                 [&] { expectPictures(bodies, names, curlFolder); }};
  DownloadFigures figures;
  postpics.prepare = [&] { std::filesystem::remove_all(postpicsFolder); };
  curl.prepare = [&] {
    std::filesystem::remove_all(curlFolder);
    std::filesystem::create_directories(curlFolder);
  };
  figures.times = timeBothSides(runs, postpics, curl);

  // The last runs left their files behind: every run now replaces them.
  postpics.prepare = curl.prepare = [] {};
  figures.replacing = timeBothSides(runs, postpics, curl);
  site.server().clearRequests();
  return figures;
}

}  // namespace postpics::bench
