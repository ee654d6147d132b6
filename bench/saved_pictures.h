#pragma once
// A post whose pictures download all saves, its pictures served from memory, and the checks that
// a run saved every one of them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "window/post_context.h"
#include "window/window_services.h"
#include "support/forum_site.h"

namespace postpics::bench {

struct DownloadablePost {
  testsupport::PublishedPost post;
  // The bytes the forum serves for each picture, in album order.
  std::shared_ptr<const std::vector<std::string>> pictures;
  // The names download all gives the files, so curl writes as many files of the same names.
  std::vector<std::string> fileNames;
};

// Publishes a post of pictures pictures of pictureSize bytes each. The forum makes a picture's
// bytes anew for every request, which takes longer than sending them; served from memory instead,
// every side measures the transfer and the saving alone.
DownloadablePost publishDownloadablePost(testsupport::ForumSite& site, const std::string& threadId, int pictures,
                                         std::size_t pictureSize);

// The post's picture addresses with their scheme and host replaced, e.g. "https://127.0.0.1:<relay>":
// the same pictures, asked for over another way to the forum.
std::vector<std::string> pictureAddressesAt(const testsupport::ForumSite& site, const DownloadablePost& post,
                                            const std::string& schemeAndHost);

// The window and context as the listing leaves them: the caption shows the post's title (UTF-8),
// the rows the addresses.
void showListedPictures(WindowServices& window, PostContext& context, const std::string& title,
                        const std::vector<std::string>& addresses);

// Throws unless every row is marked saved; unless folder holds the bytes of the first pictures
// pictures (of all when not given) under the names download all gives them.
void expectAllMarkedSaved(const WindowServices& window);
void expectPictures(const DownloadablePost& post, const std::filesystem::path& folder,
                    std::size_t pictures = SIZE_MAX);

}  // namespace postpics::bench
