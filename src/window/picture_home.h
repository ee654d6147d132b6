#pragma once
// Where a run saves its pictures, decided once at start-up.
//
// A copy that lives in a folder of its own — where it was built (./run.sh, the demo, the tests,
// the benchmarks) or where a user put it to carry it around — saves beside itself, so its
// pictures are found next to it. The installed copy lives in a bin folder it shares with every
// other program: the system's refuses new folders (each download would end in the folder
// message and a row of ×), a user's own one would collect picture folders among programs. That
// copy saves into the user's pictures folder, under postpics/. So does any copy whose own
// folder takes no new folders, such as one on a read-only disk.

#include <filesystem>
#include <functional>

namespace postpics {

// The folder under the user's pictures folder that holds the installed copy's picture folders.
inline constexpr const char* kPicturesSubfolder = "postpics";

// Whether a new folder can be made inside a folder.
using FolderProbe = std::function<bool(const std::filesystem::path& folder)>;

// programDirectory: the folder of the running program file; installedBinDirectory: the bin
// folder of the install prefix the program was built for; picturesDirectory: the user's
// pictures folder. The result is the folder the picture folders go into (not created here).
std::filesystem::path pictureHome(const std::filesystem::path& programDirectory,
                                  const std::filesystem::path& installedBinDirectory,
                                  const std::filesystem::path& picturesDirectory, const FolderProbe& takesNewFolders);

// Tries for real: makes a folder inside and removes it again. Permission bits cannot tell, as
// root passes over them while a read-only disk refuses everyone.
bool takesNewFolders(const std::filesystem::path& folder);

}  // namespace postpics
