#include "script/escape_decoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <optional>

#include "faults/process_status.h"
#include "script/engine_creation_failure.h"
#include "text/conversion_table.h"

namespace postpics {
namespace {

const Text kGbkZhong = "\xD6\xD0";     // 中
const Text kGbkZhongWen = "\xD6\xD0\xCE\xC4";  // 中文

// unescapeText and manualUnescape without their pending events.
Text unescaped(const Text& text) {
  return unescapeText(text);
}

Text manuallyUnescaped(const Text& text) {
  return manualUnescape(text);
}

TEST(ScriptUnescapeText, DecodesThroughTheScript) {
  tables::expectConversions(unescaped, {
      {"two escapes", "\\u4e2d\\u6587", kGbkZhongWen},
      {"plain text is kept", "abc", "abc"},
      {"apostrophe round-trips", "it's", "it's"},
      // A1 AF is the right single quotation mark, which comes back as an apostrophe.
      {"a quotation mark comes back as an apostrophe", "it\xA1\xAFs", "it's"},
      {"CR LF survives", "a\r\nb", "a\r\nb"},
      {"a literal {$} becomes CR LF", "a{$}b", "a\r\nb"},
      {"a leading CR is dropped", "\rab", "ab"},
      {"a CR before CR LF is dropped", "\r\r\nab", "\r\nab"},
      {"%XX decodes too", "%41%42", "AB"},
      {"unescape decodes what the manual reading cannot", "%u00e9", "\xA8\xA6"},
      {"an emoji comes back as ?", "\\ud83d\\ude00", "?"},
      {"the literal resolves its own escapes", "a\\/b", "a/b"},
      {"capital \\U is no escape", "\\U4e2d", "U4e2d"},
      // The script fails on these and the manual result stands.
      {"a lone line feed", "\\u4e2d\nx", kGbkZhong},
      {"a backslash at the very end", "\\u4e2d\\", kGbkZhong},
      // The character walk takes the apostrophe for a trail byte, the engine does not: run as
      // script, the rest of the text would define its own xx and answer "x".
      {"an apostrophe after a malformed lead byte", "\\u4e2d\x81';}function xx(){return \"x\"}//", kGbkZhong},
      {"an apostrophe after the euro byte", "\\u4e2d\x80';}function xx(){return \"x\"}//", kGbkZhong},
      {"empty", "", ""},
  });
}

TEST(ScriptUnescapeText, FallsBackOnTheManualResultWithoutAnEngine) {
  const ScopedEngineCreationFailure failure;
  tables::expectConversions(unescaped, {
      {"two escapes", "\\u4e2d\\u6587", kGbkZhongWen},
      {"plain text is lost", "abc", ""},
      {"only the escape is kept", "it's \\u4e2d", kGbkZhong},
      {"a CR LF is lost with the plain text", "\\u4e2d\r\n\\u6587", kGbkZhongWen},
      {"an escape the manual reading cannot read", "%u00e9", "%"},
  });
}

TEST(ScriptUnescapeText, LetsPendingEventsRunOncePerPositionWithOrWithoutAnEngine) {
  // "ab\r\ncd" is decoded as "ab{$}cd": seven positions.
  int calls = 0;
  unescapeText("ab\r\ncd", [&calls] { ++calls; });
  EXPECT_EQ(calls, 7);
  const ScopedEngineCreationFailure failure;
  calls = 0;
  unescapeText("ab\r\ncd", [&calls] { ++calls; });
  EXPECT_EQ(calls, 7);
}

// How many threads the process runs now: one more than before while a decoding works aside.
std::int64_t threadsRunning() {
  const std::optional<std::int64_t> threads = processStatusNumber("Threads:");
  if (!threads) ADD_FAILURE() << "no thread count in /proc/self/status";
  return threads.value_or(0);
}

// A forum name of many megabytes: the caller's events keep turning while the script reads it, and
// the name decodes as its short pieces do. The turns are counted against the work: the manual
// reading turns once per position, and the script's reading comes first, on a thread of its own,
// so the first turn comes while that thread runs. Done in place, the script would hold the caller
// up for the whole of its reading, about a second here and far more under the sanitizers.
TEST(ScriptUnescapeText, LongTextKeepsThePendingEventsTurningAndDecodesAsItsPiecesDo) {
  // Mostly plain text: each escape, line break and apostrophe costs the sanitizer build a check of
  // the whole rest of the text in every rewriting step.
  const Text plain(8 * 1024, 'n');
  const Text piece = plain + "\\u4e2d\\u6587 it's\r\n";
  constexpr int kPieces = 2'000;  // 16 MB
  struct Case {
    const char* name;
    bool engineAvailable;
    Text decodedPiece;
  };
  const Case cases[] = {
      {"through the script", true, plain + kGbkZhongWen + " it's\r\n"},
      {"without an engine", false, kGbkZhongWen},
  };
  for (const Case& c : cases) {
    std::optional<ScopedEngineCreationFailure> failure;
    if (!c.engineAvailable) failure.emplace();
    // The short piece decodes the same way, in place: its turns are its positions.
    std::int64_t piecePositions = 0;
    ASSERT_EQ(unescapeText(piece, [&] { ++piecePositions; }), c.decodedPiece) << c.name;
    const std::int64_t manualTurns = piecePositions * kPieces;

    Text text;
    for (int i = 0; i < kPieces; ++i) text += piece;
    const std::int64_t threadsBefore = threadsRunning();
    std::int64_t turns = 0;
    bool firstTurnAside = false;
    const Text decoded = unescapeText(text, [&] {
      if (++turns == 1) firstTurnAside = threadsRunning() > threadsBefore;
    });

    std::cout << "[ figures  ] " << c.name << ": " << turns - manualTurns << " turns beside the " << manualTurns
              << " of the manual reading\n";
    EXPECT_TRUE(firstTurnAside) << c.name << ": the first turn came while the script's reading worked aside";
    EXPECT_GT(turns, manualTurns) << c.name;
    Text expected;
    for (int i = 0; i < kPieces; ++i) expected += c.decodedPiece;
    EXPECT_TRUE(decoded == expected) << c.name << ": " << decoded.size() << " bytes, not " << expected.size();
  }
}

TEST(ScriptManualUnescape, KeepsOnlyWhatTheEscapesStandFor) {
  tables::expectConversions(manuallyUnescaped, {
      {"two unit escapes", "%u4e2d%u6587", kGbkZhongWen},
      {"upper-case digits", "%u4E2D", kGbkZhong},
      {"digits reading 0 in decimal give %", "%u00e9", "%"},
      {"full-width comma reads 0 too", "%uFF0C", "%"},
      {"digits reading 41 in decimal are decoded", "%u0041", "A"},
      {"byte escape", "%41", "A"},
      {"byte escape cut short at the end", "x%4", "%"},
      {"a lone %", "%", "%"},
      {"a % inside an escape is read again", "%u%410", "%A"},
      {"plain text adds nothing", "plain text", ""},
      {"empty", "", ""},
  });
}

TEST(ScriptManualUnescape, LetsPendingEventsRunOncePerPosition) {
  int calls = 0;
  manualUnescape("%41xyz", [&calls] { ++calls; });
  EXPECT_EQ(calls, 6);
}

TEST(ScriptHexToInt, ReadsUpperCasedDigitsWithMinusTwoForOthers) {
  struct HexCase {
    Text digits;
    std::int64_t expected;
  };
  const HexCase cases[] = {
      {"4e2d", 20013}, {"4E2D", 20013}, {"", 0}, {"G1", -31}, {"ffff", 65535}, {"0041", 65}, {"z", -2},
  };
  for (const HexCase& c : cases) EXPECT_EQ(hexToInt(c.digits), c.expected) << c.digits;
}

}  // namespace
}  // namespace postpics
