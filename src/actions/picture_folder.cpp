#include "actions/picture_folder.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <utility>

#include "actions/picture_check.h"

namespace postpics {
namespace {

// What follows the number and "_" in a name "<digits>_<rest>"; none for a name of another form.
std::optional<std::string> afterNumber(std::string_view name) {
  const std::size_t underscore = name.find('_');
  if (underscore == 0 || underscore == std::string_view::npos) return std::nullopt;
  const std::string_view number = name.substr(0, underscore);
  if (!std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return std::nullopt;
  }
  return std::string(name.substr(underscore + 1));
}

}  // namespace

PictureFolder::PictureFolder(FileSystem& fileSystem, std::filesystem::path folder, std::vector<std::string> names)
    : fileSystem_(fileSystem), folder_(std::move(folder)), names_(std::move(names)) {
  for (const std::string& name : names_) {
    if (!name.empty()) listed_.insert(name);
  }
  for (std::string& name : fileSystem_.fileNamesIn(folder_)) {
    if (const std::optional<std::string> rest = afterNumber(name)) numberedFiles_[*rest].insert(name);
    files_.insert(std::move(name));
  }
}

bool PictureFolder::holdsPictureOf(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= names_.size()) return false;
  const std::string& name = names_[static_cast<std::size_t>(row)];
  if (name.empty()) return false;
  // A file under the row's own name that is no picture (empty, an error page) is fetched over:
  // the name is not free for another number's file either.
  if (files_.contains(name)) return isPicture(name);
  return renameFromAnotherNumber(name);
}

bool PictureFolder::isPicture(const std::string& name) const {
  const std::optional<FileStart> start = fileSystem_.readStart(folder_ / name, kLongestBodyStart);
  return start && checkPicture("", start->bytes, start->whole) == PictureVerdict::Picture;
}

bool PictureFolder::renameFromAnotherNumber(const std::string& name) {
  const std::optional<std::string> rest = afterNumber(name);
  if (!rest) return false;
  const auto found = numberedFiles_.find(*rest);
  if (found == numberedFiles_.end()) return false;
  std::set<std::string>& sameIdAndExtension = found->second;
  for (const std::string& candidate : sameIdAndExtension) {
    if (listed_.contains(candidate) || !isPicture(candidate)) continue;
    if (!fileSystem_.renameIfFree(folder_ / candidate, folder_ / name)) continue;
    const std::string renamed = candidate;  // candidate goes with its entry
    sameIdAndExtension.erase(renamed);
    sameIdAndExtension.insert(name);
    files_.erase(renamed);
    files_.insert(name);
    return true;
  }
  return false;
}

}  // namespace postpics
