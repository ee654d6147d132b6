#include "window/picture_home.h"

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace postpics {
namespace {

// The same folder however it is spelled: through links, with "..", with a trailing slash. A
// folder that does not exist is nobody's.
bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code missing;
  return std::filesystem::equivalent(a, b, missing);
}

}  // namespace

std::filesystem::path pictureHome(const std::filesystem::path& programDirectory,
                                  const std::filesystem::path& installedBinDirectory,
                                  const std::filesystem::path& picturesDirectory, const FolderProbe& takesNewFolders) {
  if (!sameFolder(programDirectory, installedBinDirectory) && takesNewFolders(programDirectory)) {
    return programDirectory;
  }
  return picturesDirectory / kPicturesSubfolder;
}

bool takesNewFolders(const std::filesystem::path& folder) {
  // Hidden and uniquely named, so it can neither meet a picture folder nor another run's probe.
  std::string probe = (folder / ".postpics-probe-XXXXXX").string();
  if (::mkdtemp(probe.data()) == nullptr) return false;
  ::rmdir(probe.c_str());
  return true;
}

}  // namespace postpics
