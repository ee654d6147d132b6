#include "window/picture_home.h"

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace postpics {

bool isInstalled(const std::filesystem::path& programDirectory, std::string_view applicationId) {
  const std::filesystem::path launcher =
      programDirectory / ".." / "share" / "applications" / (std::string(applicationId) + ".desktop");
  std::error_code missing;
  return std::filesystem::is_regular_file(launcher, missing);
}

std::optional<std::filesystem::path> picturesFolder(std::string_view desktopAnswer, std::string_view home) {
  const std::filesystem::path homeFolder(home);
  if (!homeFolder.is_absolute()) return std::nullopt;
  const std::filesystem::path answered(desktopAnswer);
  if (answered.is_absolute()) return answered.lexically_normal();
  return (homeFolder / kDefaultPicturesFolder).lexically_normal();
}

PictureHome pictureHome(const std::filesystem::path& programDirectory, bool installed,
                        const std::optional<std::filesystem::path>& picturesFolder,
                        const FolderProbe& takesNewFolders) {
  if (!installed && takesNewFolders(programDirectory)) return {programDirectory};
  if (picturesFolder) return {*picturesFolder / kPicturesSubfolder};
  return {programDirectory, true};
}

bool takesNewFolders(const std::filesystem::path& folder) {
  // Hidden and uniquely named, so it can neither meet a picture folder nor another run's probe.
  std::string probe = (folder / ".postpics-probe-XXXXXX").string();
  if (::mkdtemp(probe.data()) == nullptr) return false;
  ::rmdir(probe.c_str());
  return true;
}

}  // namespace postpics
