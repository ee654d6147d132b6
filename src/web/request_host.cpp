/*
 * Parses an address with libcurl's URL API and accepts only the http and https schemes. It returns
 * the lower-cased host joined to the port. The deleters bind the CURLU handle and every string
 * libcurl hands out to unique_ptr, so each early return frees them.
 */
#include "web/request_host.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "web/url_parts.h"

namespace postpics {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct PartDeleter {
  void operator()(char* part) const { curl_free(part); }
};
using Part = std::unique_ptr<char, PartDeleter>;

// Any failure, such as a part the URL lacks, comes back as null so the caller can check all parts
// at once.
Part urlPart(CURLU* url, CURLUPart which, unsigned int flags = 0) {
  char* part = nullptr;
  if (curl_url_get(url, which, &part, flags) != CURLUE_OK) return nullptr;
  return Part(part);
}

}  // namespace

std::optional<Text> requestHost(const Text& address) {
  const std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) return std::nullopt;
  // Control bytes and spaces go out escaped on the request line; the parser sees them so too.
  const Text escaped = escapeControlBytes(address, true);
  // CURLU_NON_SUPPORT_SCHEME lets the parse succeed for schemes this libcurl cannot fetch, which
  // leaves the scheme decision to the check below.
  if (curl_url_set(url.get(), CURLUPART_URL, escaped.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  const Part scheme = urlPart(url.get(), CURLUPART_SCHEME);
  const Part host = urlPart(url.get(), CURLUPART_HOST);
  const Part port = urlPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port || *host.get() == '\0') return std::nullopt;
  const Text schemeText = scheme.get();
  if (schemeText != "http" && schemeText != "https") return std::nullopt;
  Text hostText = host.get();
  // Only A to Z are lowered, so the result does not depend on the locale.
  std::transform(hostText.begin(), hostText.end(), hostText.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return hostText + ":" + port.get();
}

}  // namespace postpics
