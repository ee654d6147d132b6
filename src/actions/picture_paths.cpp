/*
 * Joins the picture home with the caption's folder name and a row's file name, giving nothing when
 * isPlainName rejects either name, so no path leaves the picture home.
 */
#include "actions/picture_paths.h"

#include <string>

#include "actions/download_all.h"
#include "actions/picture_names.h"
#include "actions/plain_name.h"

namespace postpics {

std::optional<std::filesystem::path> pictureFolder(const Text& caption, const std::filesystem::path& pictureHome) {
  const std::string name = pictureFolderName(caption);
  if (!isPlainName(name)) return std::nullopt;
  return pictureHome / name;
}

std::optional<std::filesystem::path> picturePath(const Text& caption, int number, int totalLength,
                                                 const Text& address, const std::filesystem::path& pictureHome) {
  const std::optional<std::filesystem::path> folder = pictureFolder(caption, pictureHome);
  const std::string name = pictureFileName(zeroPad(number, totalLength), address);
  // A caption that gives no folder leaves every row without a path, whatever its file name.
  if (!folder || !isPlainName(name)) return std::nullopt;
  return *folder / name;
}

}  // namespace postpics
