#include "actions/plain_name.h"

namespace postpics {

namespace {

constexpr std::string_view kRefusedCharacters = "/\\:*?\"<>|";
// The C1 controls U+0080..U+009F are C2 80..C2 9F in UTF-8.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kC1First = 0x80;
constexpr unsigned char kC1Last = 0x9F;

bool isAsciiControl(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

// In UTF-8 every byte below 0x80 is a character of its own, so a byte-wise look is exact.
bool holdsRefusedCharacter(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (isAsciiControl(byte) || kRefusedCharacters.find(name[i]) != std::string_view::npos) return true;
    const bool c1Control = byte == kC1Lead && i + 1 < name.size() &&
                           static_cast<unsigned char>(name[i + 1]) >= kC1First &&
                           static_cast<unsigned char>(name[i + 1]) <= kC1Last;
    if (c1Control) return true;
  }
  return false;
}

}  // namespace

bool isPlainName(std::string_view utf8Name) {
  if (utf8Name.empty() || utf8Name == "." || utf8Name == "..") return false;
  if (utf8Name.size() > kMaxNameBytes) return false;
  return !holdsRefusedCharacter(utf8Name);
}

}  // namespace postpics
