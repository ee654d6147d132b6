#pragma once
// Where a run saves its pictures, decided once at start-up.
//
// The installed program is told apart by what lies beside it: a bin folder whose prefix holds the
// program's launcher in share/applications, whatever the prefix. The launcher is what puts the
// program in the desktop's menu, so that is the copy a user starts without knowing where it
// lives; it saves into the user's pictures folder, under postpics/. Its bin folder is shared with
// every other program: the system's refuses new folders, a user's own one would collect picture
// folders among programs.
//
// Any other copy lives in a folder of its own — where it was built (./run.sh, the demo, the
// tests, the benchmarks) or where a user put it to carry it around — and saves beside itself, so
// its pictures are found next to it; unless that folder takes no new folders (a read-only disk),
// when it too saves into the pictures folder.
//
// The pictures folder is always an absolute one: the desktop's answer, else Pictures in the home
// folder. Without an absolute home there is neither, and the program saves beside itself if that
// folder takes new folders, and says where; if it does not either (the installed copy's shared
// bin folder, a read-only disk), it says that it cannot save.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "text/text_types.h"

namespace postpics {

// The folder under the user's pictures folder that holds the installed copy's picture folders.
inline constexpr const char* kPicturesSubfolder = "postpics";
// The pictures folder in a home whose desktop names none.
inline constexpr const char* kDefaultPicturesFolder = "Pictures";

// Whether a new folder can be made inside a folder.
using FolderProbe = std::function<bool(const std::filesystem::path& folder)>;

// True when the prefix of the bin folder programDirectory holds the launcher
// share/applications/<applicationId>.desktop.
bool isInstalled(const std::filesystem::path& programDirectory, std::string_view applicationId);

// The user's pictures folder from the desktop's answer and the HOME variable, or nothing when
// neither gives an absolute folder. The desktop's answer is built on the home folder as well, so
// it counts only when the home is absolute too: with HOME empty, a desktop may well answer
// "/Pictures".
std::optional<std::filesystem::path> picturesFolder(std::string_view desktopAnswer, std::string_view home);

struct PictureHome {
  // What the user is told at start-up, when the pictures folder was wanted but could not be had.
  enum class Notice {
    None,
    SavesBesideTheProgram,  // the run saves into the program's own folder instead
    CannotSave,             // which takes no new folders either: every download all will fail
  };
  // The folder the picture folders go into; not created here.
  std::filesystem::path folder;
  Notice notice = Notice::None;
};

// programDirectory: the absolute folder of the running program file.
PictureHome pictureHome(const std::filesystem::path& programDirectory, bool installed,
                        const std::optional<std::filesystem::path>& picturesFolder,
                        const FolderProbe& takesNewFolders);

// What the user is told of home at start-up, as GBK: where the pictures go, naming the folder,
// or that they cannot be saved; empty when there is nothing to tell.
Text pictureHomeNotice(const PictureHome& home);

// Tries for real: makes a folder inside and removes it again. Permission bits cannot tell, as
// root passes over them while a read-only disk refuses everyone.
bool takesNewFolders(const std::filesystem::path& folder);

}  // namespace postpics
