#pragma once
// Where download all saves: the folder named by the caption in the picture home, and each row's
// file in it. The window finds a saved picture again by the same names.

#include <filesystem>
#include <optional>

#include "text/text_types.h"

namespace postpics {

// The folder named by the caption, or nothing when the caption is not one plain folder name: a
// title such as ".." or "a/b" must not lead the pictures out of the picture home.
std::optional<std::filesystem::path> pictureFolder(const Text& caption, const std::filesystem::path& pictureHome);

// Where row `number` (counted from 1) is saved, its number padded to totalLength as zeroPad pads
// it, or nothing when its file name is not one plain name.
std::optional<std::filesystem::path> picturePath(const Text& caption, int number, int totalLength,
                                                 const Text& address, const std::filesystem::path& pictureHome);

}  // namespace postpics
