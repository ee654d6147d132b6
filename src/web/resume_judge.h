#pragma once
// The bytes of one picture as they come in over the tries of one request, and whether they are
// the whole picture yet. A sink is trusted with a byte only when the answer that brings it
// proves where the byte lies in the body and which version of the body it is of; the body is
// whole only when that proof covers every byte from the first to the last, all of one version.
// Everything else a host may answer (a part from elsewhere, one that came unasked, one of
// another version, a total that changed, a status that is no body) is kept out of the sink, and
// the next try starts the body over from its first byte. A caller may also check the first bytes
// of each body that starts from its beginning: they wait aside until the check has decided, and a
// body it refuses never reaches the sink.
//
// It decides on what the answers say alone, so a test can hand it any sequence of answers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/text_types.h"
#include "web/resumed_body.h"
#include "web/transfer_watch.h"

namespace postpics {

// What becomes of the body of the answer just admitted.
enum class BodyUse {
  Take,     // the sink takes it, piece by piece, through take()
  Discard,  // a page about the answer (a busy or error page): read and dropped
  Refuse,   // not a byte of it may be read into the sink: the transfer ends
};

// How a try ended for the body.
enum class BodyState {
  Whole,        // the sink holds the whole body, of one version: it may be kept
  PartTaken,    // a part arrived whole and the rest is still to come: ask for it at once
  TryAgain,     // the try failed the body (no part of it, an unprovable end): try again
  Stuck,        // the sink holds what can never become the body: no try can mend it
  NotWanted,    // the caller's check refused the body's first bytes: another try may bring the body
  ByTransfer,   // nothing to say: judge the try by how its transfer ended
};

class ResumeJudge {
 public:
  // sink takes the body; restart (may be null) empties it so the body can start over; check (may be
  // null) looks at the first bytes of every body that starts from its beginning.
  ResumeJudge(const BodySink& sink, const BodyRestart* restart, const BodyStartCheck* check = nullptr);

  // Before a try that follows a failed one: when it must ask for the whole body again, what the
  // sink holds is thrown away now. False when that cannot be done: the request must end.
  bool prepareNextTry();
  // Starts a try: the Range and If-Range lines it sends; empty when it asks for the whole body.
  Text startTry();
  // At the end of each header block of the try (a redirect hop, an interim answer, the answer
  // itself): the last one admitted is the answer.
  BodyUse admit(const AnswerHead& head);
  // A piece of the admitted answer's body. False ends the transfer: the sink refused it, or the
  // answer brought more than it said it would.
  bool take(std::string_view piece);
  // After the try; clean says the transfer ended without a fault.
  BodyState settle(bool clean);

  bool whole() const { return whole_; }
  // The status of the answer that began the bytes held: the status the body is of.
  long bodyStatus() const { return bodyStatus_; }
  // How far the body has come, and how long it is when that is known.
  TransferProgress progress() const;

 private:
  // Clears what was known of the answer before: a new try, or the next header block of one.
  void forgetAnswer();
  BodyUse admitPlain(const AnswerHead& head);
  BodyUse admitRanged(const AnswerHead& head);
  BodyUse beginWhole(const AnswerHead& head);
  BodyUse continueWith(const AnswerHead& head);
  bool provesWholeByRangeNotSatisfiable(const AnswerHead& head) const;
  BodyUse mismatch();
  bool emptySink();
  // Hands piece on to the sink and counts it as held.
  bool passOn(std::string_view piece);
  // Adds what piece brings of the body's start to the bytes waiting for the check, and hands them
  // on once it has taken the body; piece loses what went there. False when the check refused it,
  // or the sink did.
  bool lookAtStart(std::string_view& piece);
  // The body ended before its start was told: whether the check takes it, once it is known whole.
  void settleStart(bool clean);
  // Forgets the body the check refused: nothing of it was held, and nothing of it is to be resumed.
  // False, so that take ends the transfer.
  bool refuseBody();

  const BodySink& sink_;
  const BodyRestart* restart_;
  const BodyStartCheck* check_;

  // What the sink holds: held_ bytes from the first, all of the version validator_ names.
  std::int64_t held_ = 0;
  std::optional<Text> validator_;
  std::optional<std::int64_t> total_;  // the length of that version, once an answer has said it
  bool framed_ = false;                // the answer that began them marks its own end (a length, chunks)
  long bodyStatus_ = 0;
  bool whole_ = false;
  bool stuck_ = false;
  // The held bytes cannot go on: the next try asks for the whole body.
  bool startOver_ = false;

  // The try under way.
  std::optional<std::int64_t> rangeFrom_;  // the Range it sent, from this byte; none for the whole
  BodyUse use_ = BodyUse::Refuse;
  bool admitted_ = false;
  bool failsTry_ = false;                  // its answer is no body at all, whatever the transfer did
  bool answerIsPart_ = false;              // its answer is a part that continues the bytes held
  std::optional<std::int64_t> answerEnd_;  // the byte after the last one its answer may bring
  std::int64_t answerTaken_ = 0;
  // The start of its body, waiting for the check while startUntold_; refused_ once it refused it.
  bool startUntold_ = false;
  bool refused_ = false;
  Text contentType_;
  std::string start_;
};

}  // namespace postpics
