#pragma once
// The pictures of the made-up threads these tests list by hand, numbered from 1: an id of 40
// characters (a fill character, then the number), its path on the local forum, and the name
// download all gives its file in a thread of 10 to 99 pictures.

#include <string>

namespace postpics::faults {

inline std::string numberedPictureId(int number, char fill) {
  const std::string digits = std::to_string(number);
  return std::string(40 - digits.size(), fill) + digits;
}

inline std::string numberedPicturePath(int number, char fill) {
  return "/pic/item/" + numberedPictureId(number, fill) + ".jpg";
}

inline std::string numberedSavedName(int number, char fill) {
  return (number < 10 ? "0" : "") + std::to_string(number) + "_" + numberedPictureId(number, fill) + ".jpg";
}

}  // namespace postpics::faults
