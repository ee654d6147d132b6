/*
 * Decides at start-up where pictures are saved. isInstalled looks for the launcher under the bin
 * folder's prefix, and picturesFolder settles on an absolute pictures folder or none. pictureHome
 * picks the folder and notice from these, probing the program's folder through the given
 * FolderProbe. pictureHomeNotice turns the notice into GBK text, and takesNewFolders is the probe
 * that really makes a folder.
 */
#include "window/picture_home.h"

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <system_error>

#include "text/codepage.h"
#include "window/window_texts.h"

namespace postpics {

bool isInstalled(const std::filesystem::path& programDirectory, std::string_view applicationId) {
  const std::filesystem::path launcher =
      programDirectory / ".." / "share" / "applications" / (std::string(applicationId) + ".desktop");
  // A failed status check, such as a missing folder, lands in the error code and counts as not
  // installed instead of throwing.
  std::error_code missing;
  return std::filesystem::is_regular_file(launcher, missing);
}

std::optional<std::filesystem::path> picturesFolder(std::string_view desktopAnswer, std::string_view home) {
  const std::filesystem::path homeFolder(home);
  if (!homeFolder.is_absolute()) return std::nullopt;
  const std::filesystem::path answered(desktopAnswer);
  // Example: home "/home/u" with answer "/data/./pics" gives "/data/pics"; a relative answer falls
  // through to "/home/u/Pictures".
  if (answered.is_absolute()) return answered.lexically_normal();
  return (homeFolder / kDefaultPicturesFolder).lexically_normal();
}

PictureHome pictureHome(const std::filesystem::path& programDirectory, bool installed,
                        const std::optional<std::filesystem::path>& picturesFolder,
                        const FolderProbe& takesNewFolders) {
  // Probed once at the most, and only where the answer matters.
  std::optional<bool> besideTakesFolders;
  const auto canSaveBeside = [&] {
    if (!besideTakesFolders) besideTakesFolders = takesNewFolders(programDirectory);
    return *besideTakesFolders;
  };
  // An uninstalled copy that can write beside itself never looks at the pictures folder. The
  // installed copy skips the probe here and probes only when no pictures folder exists.
  if (!installed && canSaveBeside()) return {programDirectory};
  if (picturesFolder) return {*picturesFolder / kPicturesSubfolder};
  // For an uninstalled copy the probe already failed above, so the cached false leads to
  // CannotSave without probing again.
  if (canSaveBeside()) return {programDirectory, PictureHome::Notice::SavesBesideTheProgram};
  return {programDirectory, PictureHome::Notice::CannotSave};
}

Text pictureHomeNotice(const PictureHome& home) {
  switch (home.notice) {
    case PictureHome::Notice::None: return Text();
    case PictureHome::Notice::SavesBesideTheProgram: return kNoPicturesFolderText + utf8ToGbk(home.folder.string());
    case PictureHome::Notice::CannotSave: return kNoFolderToSaveInText;
  }
  // Reached only for a value outside the three listed notices.
  return Text();
}

bool takesNewFolders(const std::filesystem::path& folder) {
  // Hidden and uniquely named, so it can neither meet a picture folder nor another run's probe.
  std::string probe = (folder / ".postpics-probe-XXXXXX").string();
  // mkdtemp overwrites the XXXXXX in place, hence the writable std::string; the answer rests on
  // the creation alone.
  if (::mkdtemp(probe.data()) == nullptr) return false;
  ::rmdir(probe.c_str());
  return true;
}

}  // namespace postpics
