/*
 * Picks host, port and path out of an address by plain text search, lower-casing only for the
 * host, and escapes bytes that cannot stand in a request line.
 */
#include "web/url_parts.h"

#include <cstdio>

#include "text/cuts.h"
#include "text/markers.h"
#include "text/numbers.h"
#include "text/rewrite.h"
#include "text/search.h"

namespace postpics {
namespace {

constexpr char kHttpsPrefix[] = "https://";
constexpr char kHttpPrefix[] = "http://";
constexpr int kHttpPort = 80;
constexpr int kHttpsPort = 443;

// One label or none comes back whole; otherwise "a.b.c" gives "b.c".
Text lastTwoLabelsOf(const Text& host) {
  const TextArray labels = splitText(host, ".");
  if (labels.size() <= 1) return host;
  return concatText({labels[labels.size() - 2], ".", labels.back()});
}

}  // namespace

Text urlHost(const Text& address, bool lastTwoLabels, bool keepPort) {
  Text text = toLower(address);
  // A trailing "/" gives textBetween an end for the host when the address has no path.
  if (rightText(text, 1) != "/") text += "/";
  Text host;
  if (leftText(text, textLength(kHttpsPrefix)) == kHttpsPrefix) {
    host = textBetween(text, kHttpsPrefix, "/");
  } else {
    if (findText(text, kHttpPrefix) == -1) text = concatText({kHttpPrefix, text});
    host = textBetween(text, kHttpPrefix, "/");
  }
  if (lastTwoLabels) host = lastTwoLabelsOf(host);
  const int colon = findText(host, ":");
  // Example: "A.b.c:8080" gives host "a.b.c:8080"; without keepPort only "a.b.c" comes back, and
  // with lastTwoLabels "b.c".
  if (keepPort || colon == -1) return host;
  return leftText(host, colon - 1);
}

int urlPort(const Text& address) {
  const Text hostAndPort = urlHost(address, false, true);
  // The last colon, so only the port follows it; spaces are dropped before the number is read.
  const int colon = findTextReverse(hostAndPort, ":");
  if (colon != -1) return toInt(removeSpaces(midText(hostAndPort, colon + 1, textLength(hostAndPort))));
  return defaultPort(address);
}

Text urlPath(const Text& address) {
  const int hostPos = findText(address, urlHost(address), 1, true);
  // Searching from the host skips the slashes of the scheme that come before it.
  const int slash = findText(address, "/", hostPos == -1 ? 1 : hostPos, true);
  if (slash == -1) return "/";
  return midText(address, slash, textLength(address));
}

bool isSecureAddress(const Text& address) {
  return toLower(leftText(address, 5)) == "https";
}

int defaultPort(const Text& address) {
  return isSecureAddress(address) ? kHttpsPort : kHttpPort;
}

Text escapeControlBytes(const Text& text, bool alsoSpaces) {
  Text escaped;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes above 0x7F pass as they are, so multi-byte text survives; "\r\n" becomes "%0D%0A".
    if ((byte > 0x20 || (byte == 0x20 && !alsoSpaces)) && byte != 0x7F) {
      escaped += c;
      continue;
    }
    char code[4];
    std::snprintf(code, sizeof code, "%%%02X", byte);
    escaped += code;
  }
  return escaped;
}

}  // namespace postpics
