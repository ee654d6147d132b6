#pragma once
// How a path of the local forum names the version of what it serves (ETag, Last-Modified) and
// whether it answers a request for part of it (Range, If-Range) the way real servers do. Set per
// path with ForumServer::version; a path without it answers exactly as its handler says.

#include <string>

#include "support/http_messages.h"

namespace postpics::testsupport {

// The Last-Modified value every versioned answer that carries one gives, for its first version.
inline constexpr char kLastModified[] = "Wed, 21 Oct 2015 07:28:00 GMT";
// The one every later version gives.
inline constexpr char kLaterLastModified[] = "Thu, 22 Oct 2015 07:28:00 GMT";

struct Versioning {
  bool strongEtag = false;    // ETag: "v<n>", a strong validator
  bool lastModified = false;  // Last-Modified: kLastModified
  // n counts the path's answers, so every answer names another version; otherwise n is 1.
  bool newEtagEachAnswer = false;
  // A Range of "bytes=N-" or "bytes=N-M", with no If-Range or one naming the current version,
  // gets 206 with that part and its Content-Range (416 past the end); otherwise Range is ignored.
  bool honourRanges = false;

  // The ways real hosts get parts wrong, each on its own:
  bool weakEtag = false;                  // ETag: W/"v<n>", which pins no bytes
  bool weakEtagOnParts = false;           // a 206 turns its strong ETag into the weak one
  int replacedAfter = 0;                  // answers after this many are of version 2, with other bytes
  bool ignoreIfRange = false;             // Range is honoured whatever If-Range names
  std::size_t partCap = 0;                // a 206 carries at most this many bytes; 0: no cap
  std::size_t unaskedPart = 0;            // a request without Range gets a 206 of this many first bytes
  std::size_t partStartsEarlier = 0;      // a 206 starts this many bytes before the byte asked for
  std::size_t misstatedTotal = 0;         // added to the total a 206 names
  bool refuseRanges = false;              // every Range gets 416, wherever it starts
  bool bareRangeNotSatisfiable = false;   // a 416 carries no Content-Range
};

// The etag of answer number (from 1) of a path versioned so.
std::string etagOf(const Versioning& versioning, int answerNumber);
// The bytes of version number (from 1) of a picture whose first version is first: every later
// version differs from it in every byte.
std::string bodyOfVersion(const std::string& first, int version);

// healthy (a 200 with its whole body) as the versioned path answers request, the path's
// answerNumber-th answer. Other statuses go out unchanged.
Reply versioned(Reply healthy, const RecordedRequest& request, const Versioning& versioning, int answerNumber);

}  // namespace postpics::testsupport
