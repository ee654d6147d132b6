#pragma once
// How often a long wait hands its caller a turn: a transfer's hook, and escape decoding's pending
// events while a long text decodes aside. Kept here, below both, so the two waits share one pace.

#include <chrono>

namespace postpics {

// Far below what a person notices as a frozen window, far above the cost of one turn of the
// window's events.
inline constexpr std::chrono::milliseconds kWhileWaitingPeriod{10};

}  // namespace postpics
