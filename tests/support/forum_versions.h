#pragma once
// How a path of the local forum names the version of what it serves (ETag, Last-Modified) and
// whether it answers a request for part of it (Range, If-Range) the way real servers do. Set per
// path with ForumServer::version; a path without it answers exactly as its handler says.

#include <string>

#include "support/http_messages.h"

namespace postpics::testsupport {

// The Last-Modified value every versioned answer that carries one gives.
inline constexpr char kLastModified[] = "Wed, 21 Oct 2015 07:28:00 GMT";

struct Versioning {
  bool strongEtag = false;    // ETag: "v<n>", a strong validator
  bool lastModified = false;  // Last-Modified: kLastModified
  // n counts the path's answers, so every answer names another version; otherwise n is 1.
  bool newEtagEachAnswer = false;
  // A Range of "bytes=N-" or "bytes=N-M", with no If-Range or one naming the current version,
  // gets 206 with that part and its Content-Range (416 past the end); otherwise Range is ignored.
  bool honourRanges = false;
};

// The etag of answer number (from 1) of a path versioned so.
std::string etagOf(const Versioning& versioning, int answerNumber);

// healthy (a 200 with its whole body) as the versioned path answers request, the path's
// answerNumber-th answer. Other statuses go out unchanged.
Reply versioned(Reply healthy, const RecordedRequest& request, const Versioning& versioning, int answerNumber);

}  // namespace postpics::testsupport
