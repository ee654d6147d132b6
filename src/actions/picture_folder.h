#pragma once
// What a picture folder already holds of a list's pictures. The folder is the record of earlier
// runs, of this window or of an earlier start of the program: a picture saved there need not be
// fetched again, also when the thread has changed since and the same picture now has another
// number (one before it deleted, two swapped). Every file is named "<number>_<picture id><ext>",
// so the picture id and extension find it under whatever number it was saved.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "actions/file_system.h"

namespace postpics {

class PictureFolder {
 public:
  // names: the file name every row of the list saves its picture under, in list order; "" for a
  // row that has none. The folder's names are read once, here.
  PictureFolder(FileSystem& fileSystem, std::filesystem::path folder, std::vector<std::string> names);

  // Whether row's picture is in the folder: a picture (picture_check.h) under the row's own name,
  // or under another number's name with the row's picture id and extension, which is then renamed
  // to the row's own. A file is taken from another number only while the row's name is free and
  // no row of the list names the file: each row's file stays where that row finds it. Nothing is
  // copied, linked twice or removed.
  bool holdsPictureOf(int row);

 private:
  bool isPicture(const std::string& name) const;
  // Finds row's picture under another number and gives it name.
  bool renameFromAnotherNumber(const std::string& name);

  FileSystem& fileSystem_;
  std::filesystem::path folder_;
  std::vector<std::string> names_;
  std::set<std::string> listed_;  // every name a row of the list gives
  // The files in the folder whose names are a number, "_" and more, by what follows the number:
  // the picture id and extension. Kept as renames change them.
  std::map<std::string, std::set<std::string>> numberedFiles_;
  std::set<std::string> files_;   // every file in the folder, as renames leave them
};

}  // namespace postpics
