#include "web/resume_judge.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "web/http_status.h"

namespace postpics {
namespace {

constexpr long kPartialContent = 206;
constexpr long kNoContent = 204;
constexpr long kOk = 200;
constexpr long kRangeNotSatisfiable = 416;

}  // namespace

ResumeJudge::ResumeJudge(const BodySink& sink, const BodyRestart* restart, const BodyStartCheck* check)
    : sink_(sink), restart_(restart), check_(check != nullptr && *check ? check : nullptr) {}

bool ResumeJudge::prepareNextTry() {
  if (stuck_) return false;
  const bool asksForTheRest = validator_ && !startOver_;
  if (held_ == 0 || asksForTheRest) return true;
  return emptySink();
}

Text ResumeJudge::startTry() {
  rangeFrom_.reset();
  use_ = BodyUse::Refuse;
  admitted_ = false;
  forgetAnswer();
  if (whole_ || held_ == 0 || !validator_ || startOver_) return Text();
  rangeFrom_ = held_;
  return resumeHeaderLines(held_, *validator_);
}

BodyUse ResumeJudge::admit(const AnswerHead& head) {
  admitted_ = true;
  forgetAnswer();
  use_ = rangeFrom_ ? admitRanged(head) : admitPlain(head);
  return use_;
}

void ResumeJudge::forgetAnswer() {
  failsTry_ = false;
  answerIsPart_ = false;
  answerEnd_.reset();
  answerTaken_ = 0;
  startUntold_ = false;
  refused_ = false;
  start_.clear();
}

BodyUse ResumeJudge::admitPlain(const AnswerHead& head) {
  // A part that answers no Range lies nowhere that is known; a 416 answers nothing that was asked.
  if (head.status == kPartialContent || head.status == kRangeNotSatisfiable) return mismatch();
  if (isSuccessStatus(head.status)) return beginWhole(head);
  return BodyUse::Discard;  // a redirect hop, an interim answer, a busy or error page
}

BodyUse ResumeJudge::admitRanged(const AnswerHead& head) {
  switch (head.status) {
    case kPartialContent: return continueWith(head);
    case kOk: return beginWhole(head);  // the version changed, or Range is not taken: all of it anew
    case kRangeNotSatisfiable:
      if (!provesWholeByRangeNotSatisfiable(head)) return mismatch();
      whole_ = true;
      return BodyUse::Discard;
    default: break;
  }
  // Any other success answers something other than what was asked: no part of it joins the
  // bytes held, which stay good for the next try to ask the rest of again.
  if (isSuccessStatus(head.status)) {
    failsTry_ = true;
    return BodyUse::Refuse;
  }
  return BodyUse::Discard;
}

BodyUse ResumeJudge::beginWhole(const AnswerHead& head) {
  if (held_ > 0 && !emptySink()) return BodyUse::Refuse;
  startOver_ = false;
  validator_ = head.validator;
  bodyStatus_ = head.status;
  // A 204 has no body by definition: it is whole when it is there.
  total_ = head.status == kNoContent ? std::optional<std::int64_t>(0) : head.contentLength;
  framed_ = head.chunked || total_.has_value();
  answerEnd_ = total_;
  startUntold_ = check_ != nullptr;
  contentType_ = head.contentType.value_or(Text());
  return BodyUse::Take;
}

BodyUse ResumeJudge::continueWith(const AnswerHead& head) {
  const std::optional<ContentRange> range = head.contentRange ? contentRangeOf(*head.contentRange) : std::nullopt;
  if (!range || range->first != held_) return mismatch();
  if (total_ && range->total != *total_) return mismatch();
  if (head.validator != validator_) return mismatch();
  // first <= last < total, so neither of these can overflow.
  const std::int64_t partLength = *range->last - *range->first + 1;
  if (head.contentLength && *head.contentLength != partLength) return mismatch();
  total_ = range->total;
  answerEnd_ = *range->last + 1;
  answerIsPart_ = true;
  return BodyUse::Take;
}

bool ResumeJudge::provesWholeByRangeNotSatisfiable(const AnswerHead& head) const {
  const std::optional<ContentRange> range = head.contentRange ? contentRangeOf(*head.contentRange) : std::nullopt;
  return range && !range->first && range->total == held_ && (!total_ || *total_ == held_) &&
         head.validator == validator_;
}

BodyUse ResumeJudge::mismatch() {
  startOver_ = true;
  failsTry_ = true;
  return BodyUse::Refuse;
}

bool ResumeJudge::emptySink() {
  if (restart_ == nullptr || !*restart_ || !(*restart_)()) {
    stuck_ = true;
    return false;
  }
  held_ = 0;
  framed_ = false;
  validator_.reset();
  total_.reset();
  startOver_ = false;
  return true;
}

bool ResumeJudge::take(std::string_view piece) {
  if (use_ != BodyUse::Take || stuck_ || refused_) return false;
  const std::int64_t arrived = held_ + static_cast<std::int64_t>(start_.size());
  const std::int64_t room = answerEnd_ ? *answerEnd_ - arrived : std::numeric_limits<std::int64_t>::max() - arrived;
  const bool overran = static_cast<std::uint64_t>(piece.size()) > static_cast<std::uint64_t>(room);
  // Bytes past where the answer said it ends are none of the body.
  if (overran) piece = piece.substr(0, static_cast<std::size_t>(room));
  if (startUntold_ && !lookAtStart(piece)) return false;
  if (!piece.empty() && !passOn(piece)) return false;
  if (overran) failsTry_ = true;
  return !overran;
}

bool ResumeJudge::passOn(std::string_view piece) {
  if (!sink_(piece)) {
    // What the sink holds is no longer known: it can only start over, which a full disk will not let it.
    stuck_ = true;
    return false;
  }
  held_ += static_cast<std::int64_t>(piece.size());
  answerTaken_ += static_cast<std::int64_t>(piece.size());
  return true;
}

bool ResumeJudge::lookAtStart(std::string_view& piece) {
  const std::size_t looked = std::min(piece.size(), kLongestBodyStart - start_.size());
  start_.append(piece.substr(0, looked));
  piece.remove_prefix(looked);
  // Only a body that starts from its beginning is looked at, so nothing is held before it.
  const bool whole = answerEnd_ && static_cast<std::int64_t>(start_.size()) == *answerEnd_;
  const BodyStart verdict = (*check_)(contentType_, start_, whole);
  if (verdict == BodyStart::Refuse) return refuseBody();
  if (verdict == BodyStart::NeedMore && !whole && start_.size() < kLongestBodyStart) return true;
  startUntold_ = false;
  const std::string start = std::exchange(start_, std::string());
  return start.empty() || passOn(start);
}

void ResumeJudge::settleStart(bool clean) {
  startUntold_ = false;
  const std::string start = std::exchange(start_, std::string());
  // A body cut short was no answer either way; the next try asks for it from its start.
  const bool whole = total_ ? static_cast<std::int64_t>(start.size()) == *total_ : clean && framed_;
  if (!whole) return;
  if ((*check_)(contentType_, start, true) == BodyStart::Refuse) {
    refuseBody();
    return;
  }
  if (!start.empty()) passOn(start);
}

bool ResumeJudge::refuseBody() {
  refused_ = true;
  startUntold_ = false;
  start_.clear();
  validator_.reset();
  total_.reset();
  framed_ = false;
  bodyStatus_ = 0;
  return false;
}

BodyState ResumeJudge::settle(bool clean) {
  if (startUntold_) settleStart(clean);
  if (stuck_) return BodyState::Stuck;
  if (refused_) return BodyState::NotWanted;
  if (whole_) return BodyState::Whole;
  if (!admitted_) return BodyState::ByTransfer;
  if (use_ == BodyUse::Take && total_ && held_ == *total_) {
    whole_ = true;
    return BodyState::Whole;
  }
  if (failsTry_) return BodyState::TryAgain;
  if (use_ != BodyUse::Take || !clean) return BodyState::ByTransfer;
  // A whole answer without a length ends where its chunked end was read.
  if (!total_ && framed_) {
    whole_ = true;
    return BodyState::Whole;
  }
  if (answerIsPart_ && answerTaken_ > 0) return BodyState::PartTaken;
  // A part that brought nothing, or a body that ended without saying where its end is.
  return BodyState::TryAgain;
}

TransferProgress ResumeJudge::progress() const {
  return {.received = held_, .expected = total_.value_or(-1)};
}

}  // namespace postpics
