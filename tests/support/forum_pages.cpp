#include "support/forum_pages.h"

#include <cstdio>

namespace postpics::testsupport {
namespace {

std::string escapedUnit(unsigned unit) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\u%04x", unit);
  return escaped;
}

// The next code point of utf8 from position, which moves past it. The texts come from tests,
// so they are trusted to be UTF-8.
unsigned nextCodePoint(std::string_view utf8, std::size_t& position) {
  const auto lead = static_cast<unsigned char>(utf8[position++]);
  // The lead byte decides how many continuation bytes follow; an ASCII byte, or a stray
  // continuation byte, is taken alone as its own value.
  const int trailing = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  // Keeps the lead byte's payload bits: 0x1F after a 2-byte lead, 0x0F after 3 and 0x07 after 4.
  unsigned codePoint = trailing == 0 ? lead : lead & (0x3Fu >> trailing);
  // Stops at the end of the text, so a truncated sequence gives only the bits read so far.
  for (int i = 0; i < trailing && position < utf8.size(); ++i) {
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(utf8[position++]) & 0x3Fu);
  }
  return codePoint;
}

// The way the forum's page script writes a name: ASCII as it is, the rest as \uXXXX
// (two of them, a surrogate pair, beyond U+FFFF).
std::string unicodeEscaped(std::string_view utf8) {
  std::string escaped;
  for (std::size_t position = 0; position < utf8.size();) {
    const unsigned codePoint = nextCodePoint(utf8, position);
    if (codePoint == '"' || codePoint == '\\') {
      escaped += '\\';
      escaped += static_cast<char>(codePoint);
    } else if (codePoint >= 0x20 && codePoint < 0x80) {
      escaped += static_cast<char>(codePoint);
    } else if (codePoint <= 0xFFFF) {
      escaped += escapedUnit(codePoint);
    } else {
      escaped += escapedUnit(0xD800 + ((codePoint - 0x10000) >> 10));
      escaped += escapedUnit(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    }
  }
  return escaped;
}

// A JSON string with the UTF-8 bytes kept as they are.
std::string jsonString(std::string_view utf8) {
  std::string quoted = "\"";
  for (char byte : utf8) {
    if (byte == '"' || byte == '\\') {
      quoted += '\\';
      quoted += byte;
    } else if (static_cast<unsigned char>(byte) < 0x20) {
      quoted += escapedUnit(static_cast<unsigned char>(byte));
    } else {
      quoted += byte;
    }
  }
  return quoted + "\"";
}

int hexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

}  // namespace

std::string postPage(std::string_view host, const PostScenario& post) {
  const std::string thread = "http://" + std::string(host) + "/p/" + post.threadId;
  return "<!DOCTYPE html>\n<html><head><meta charset=\"UTF-8\">\n<title>" + post.title + "</title>\n"
         "<link rel=\"canonical\" href=\"" + thread + "\"/>\n</head><body>\n"
         "<h1 class=\"core_title_txt\">" + post.title + "</h1>\n"
         "<script>var PageData = {\"forum\":{\"id\":52,\"forum_name\":\"" + unicodeEscaped(post.forumName) +
         "\"},\"thread\":{\"thread_id\":" + jsonString(post.threadId) + ",\"reply_num\":3}};</script>\n"
         "</body></html>\n";
}

std::string albumAnswer(const PostScenario& post, const std::vector<std::string>& ids,
                        const std::vector<std::string>& urls, bool withImages) {
  std::string data = "\"title\":" + jsonString(post.albumTitle);
  // An explicit total wins over pictureCount; omitTotal drops the field entirely.
  if (!post.omitTotal) data += ",\"total\":" + std::to_string(post.total.value_or(post.pictureCount));
  if (withImages) {
    data += ",\"images\":[";
    // ids is indexed alongside urls, so it needs at least as many entries.
    for (std::size_t i = 0; i < urls.size(); ++i) {
      if (i > 0) data += ",";
      data += "{\"pic_id\":" + jsonString(ids[i]) + ",\"url\":" + jsonString(urls[i]) +
              ",\"width\":64,\"height\":48}";
    }
    data += "]";
  }
  return "{\"no\":0,\"error\":\"success!\",\"data\":{" + data + "}}";
}

std::string unknownThreadAnswer() { return "{\"no\":4,\"error\":\"thread not found\",\"data\":{}}"; }

// Every byte is encoded, ASCII included: "A" gives "%41".
std::string percentEncoded(std::string_view bytes, bool lowerCase) {
  const char* digits = lowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(bytes.size() * 3);
  for (unsigned char byte : bytes) {
    encoded += '%';
    encoded += digits[byte >> 4];
    encoded += digits[byte & 0x0F];
  }
  return encoded;
}

std::string percentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' needs two characters after it, and both must be hex digits; otherwise it is copied as
    // is, so "%4" at the end or "%zz" stay literal.
    const int high = text[i] == '%' && i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
    if (low < 0) {
      decoded += text[i];
      continue;
    }
    decoded += static_cast<char>(high * 16 + low);
    // Skips the two hex digits just consumed, together with the loop's own step past the '%'.
    i += 2;
  }
  return decoded;
}

}  // namespace postpics::testsupport
