#pragma once
// A picture host made of chance, for the resume judge: each answer it gives for one picture is
// drawn from a source of choices (a seeded engine in a test, the fuzzer's bytes in a fuzz target).
// It may answer with either of two versions of the picture, name them by strong or weak ETags,
// by dates or not at all, answer Range or ignore it, send parts from anywhere, cap them, pad
// them, cut them, and answer with 416, 203, 204 or error pages. What it says is true of the bytes
// it sends, as far as a validator can tell: a strong ETag or a date belongs to one version only.
// Against such a host the judge may fail to get the picture, but must never call anything whole
// that is not exactly one version of it.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "web/resume_judge.h"

namespace postpics::chance {

// A number below bound (bound > 0).
using Choice = std::function<std::size_t(std::size_t bound)>;

struct Version {
  std::string bytes;
  std::string etag;
  std::string lastModified;
};

struct Picture {
  Version versions[2];
};

// Two versions of random length (empty included) that differ in every byte.
inline Picture drawPicture(const Choice& choose) {
  Picture picture;
  for (int v = 0; v < 2; ++v) {
    Version& version = picture.versions[v];
    version.bytes.resize(choose(48));
    for (std::size_t i = 0; i < version.bytes.size(); ++i) version.bytes[i] = static_cast<char>('a' + v + 2 * (i % 12));
    version.etag = "\"v" + std::to_string(v + 1) + "\"";
    version.lastModified = v == 0 ? "Wed, 21 Oct 2015 07:28:00 GMT" : "Thu, 22 Oct 2015 07:28:00 GMT";
  }
  return picture;
}

struct Answer {
  AnswerHead head;
  std::string body;   // as it arrives, cut or padded
  bool clean = true;  // the transfer ended without a fault
};

// What the request of the try asked for: the Range line's first byte, when it had one.
inline std::optional<std::int64_t> askedFrom(const Text& requestLines) {
  constexpr std::string_view kRange = "Range: bytes=";
  if (!requestLines.starts_with(kRange)) return std::nullopt;
  return std::stoll(requestLines.substr(kRange.size()));
}

inline AnswerHead headOf(long status, const Version& version, const Choice& choose) {
  AnswerHead head;
  head.status = status;
  switch (choose(4)) {
    case 0: head.validator = version.etag; break;
    case 1: head.validator = version.lastModified; break;  // a date, and no ETag at all
    default: break;                                       // a weak ETag, or nothing: no version named
  }
  return head;
}

// The framing of a body: a length, chunks, or nothing but the end of the connection.
inline void frame(Answer& answer, std::size_t declaredLength, const Choice& choose) {
  switch (choose(3)) {
    case 0: answer.head.contentLength = static_cast<std::int64_t>(declaredLength); break;
    case 1: answer.head.chunked = true; break;
    default: break;
  }
}

// Cuts the body somewhere, or not; a cut body's transfer ends in a fault, except one that no
// framing bounds, whose end looks like any other end.
inline void maybeCut(Answer& answer, const Choice& choose) {
  if (answer.body.empty() || choose(3) != 0) return;
  answer.body.resize(choose(answer.body.size()));
  const bool bounded = answer.head.contentLength || answer.head.chunked;
  answer.clean = !bounded && choose(2) == 0;
}

inline Answer drawPart(const Version& version, std::optional<std::int64_t> from, const Choice& choose) {
  const auto size = static_cast<std::int64_t>(version.bytes.size());
  // An empty version has no part: what a host gives for any range of it is a 416.
  if (size == 0) return {headOf(416, version, choose), "", true};
  Answer answer{headOf(206, version, choose), "", true};
  const std::int64_t first = from && *from < size && choose(3) != 0 ? *from : static_cast<std::int64_t>(choose(size));
  const std::int64_t last = first + static_cast<std::int64_t>(choose(static_cast<std::size_t>(size - first)));
  answer.head.contentRange =
      "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size);
  answer.body = version.bytes.substr(first, last - first + 1);
  frame(answer, answer.body.size(), choose);
  // Bytes past the part's end, where no length stops them.
  if (!answer.head.contentLength && choose(4) == 0) answer.body += std::string(choose(8) + 1, '#');
  maybeCut(answer, choose);
  return answer;
}

inline Answer drawAnswer(const Picture& picture, const Text& requestLines, const Choice& choose) {
  const Version& version = picture.versions[choose(2)];
  const std::optional<std::int64_t> from = askedFrom(requestLines);
  switch (choose(7)) {
    case 0:
    case 1: {
      Answer answer{headOf(choose(4) == 0 ? 203 : 200, version, choose), version.bytes, true};
      frame(answer, answer.body.size(), choose);
      maybeCut(answer, choose);
      return answer;
    }
    case 2:
    case 3: return drawPart(version, from, choose);
    case 4: {
      Answer answer{headOf(416, version, choose), "", true};
      if (choose(3) != 0) answer.head.contentRange = "bytes */" + std::to_string(version.bytes.size());
      answer.head.contentLength = 0;
      return answer;
    }
    case 5: return {headOf(204, version, choose), "", true};
    default: {
      Answer answer{headOf(choose(2) == 0 ? 503 : 404, version, choose), "busy", true};
      answer.head.contentLength = 4;
      return answer;
    }
  }
}

// The file the judge fills, as the picture actions keep one.
struct File {
  std::string bytes;
  bool canRestart = true;
};

struct Outcome {
  bool whole = false;
  std::string bytes;
  long status = 0;
  int parts = 0;  // answers whose bytes went into the file
};

// Answers drawn one after another, handed to the judge as a transfer would hand them, with the
// file started over wherever the judge asks, until the judge calls the body whole, gives up, or
// the answers run out. Every step checks what must hold at every step; check(holds, what) reports.
inline Outcome runAgainst(const Picture& picture, int answers, const Choice& choose,
                          const std::function<void(bool, const char*)>& check) {
  File file{.bytes = {}, .canRestart = choose(8) != 0};
  const BodySink sink = [&file](std::string_view piece) {
    file.bytes.append(piece);
    return true;
  };
  const BodyRestart restart = [&file] {
    if (!file.canRestart) return false;
    file.bytes.clear();
    return true;
  };
  ResumeJudge judge(sink, &restart);
  int parts = 0;
  for (int n = 0; n < answers; ++n) {
    const Answer answer = drawAnswer(picture, judge.startTry(), choose);
    const std::size_t before = file.bytes.size();
    bool going = judge.admit(answer.head) != BodyUse::Refuse;
    for (std::size_t at = 0; going && at < answer.body.size();) {
      const std::size_t piece = std::min(answer.body.size() - at, choose(7) + 1);
      going = judge.take(std::string_view(answer.body).substr(at, piece));
      at += piece;
    }
    const BodyState state = judge.settle(going && answer.clean);
    if (file.bytes.size() > before) ++parts;
    check(judge.progress().received == static_cast<std::int64_t>(file.bytes.size()),
          "the judge counts exactly the bytes the file holds");
    if (state == BodyState::Whole) return {true, file.bytes, judge.bodyStatus(), parts};
    if (state == BodyState::Stuck) break;
    if (state != BodyState::PartTaken && !judge.prepareNextTry()) break;
  }
  check(!judge.whole(), "a body called whole is reported so");
  return {false, file.bytes, 0, parts};
}

// The one property: whatever the host did, a body called whole is exactly one version, or the
// nothing that a 204 to a request for the whole says the picture is.
inline bool isOneVersion(const Picture& picture, const Outcome& outcome) {
  if (outcome.status == 204) return outcome.bytes.empty();
  return std::any_of(std::begin(picture.versions), std::end(picture.versions),
                     [&outcome](const Version& version) { return version.bytes == outcome.bytes; });
}

}  // namespace postpics::chance
