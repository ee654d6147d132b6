/*
 * Tests the script engine and the clock helpers currentTimeMillis and timeMillisAt. It covers how
 * eval, executeStatement, run, runWithNumbers and runBytes turn script values into GBK text,
 * numbers or bytes, and what lastError records after each call. It also checks language switching
 * and an engine whose creation failed. The fixture tests each get a fresh engine, so definitions
 * never carry over from one test to the next.
 */
#include "script/script_engine.h"

#include <chrono>
#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

#include "script/engine_creation_failure.h"
#include "text/numbers.h"

namespace postpics {
namespace {

using namespace std::string_literals;

// Used where a test checks that GBK text passes into the engine and comes back out byte for byte.
const Text kGbkZhongWen = "\xD6\xD0\xCE\xC4";  // 中文

// Truncates system_clock to whole milliseconds, the same unit currentTimeMillis reports, so two
// readings can bracket it.
std::int64_t millisecondsNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TEST(ScriptCurrentTime, GivesTheClockAsThirteenDecimalDigits) {
  const std::int64_t before = millisecondsNow();
  const Text millis = currentTimeMillis();
  const std::int64_t after = millisecondsNow();
  // Any current reading has thirteen digits, since 10^12 ms after the epoch is already past; the
  // size is checked before stoll so a malformed result fails with its text.
  ASSERT_EQ(millis.size(), 13u) << millis;
  EXPECT_EQ(millis.find_first_not_of("0123456789"), Text::npos) << millis;
  // The bounds are inclusive, because all three readings may fall in the same millisecond.
  EXPECT_GE(std::stoll(millis), before);
  EXPECT_LE(std::stoll(millis), after);
}

// Checks currentTimeMillis against the engine's own Date, so both clocks must count from the same
// epoch in the same unit.
TEST(ScriptCurrentTime, LiesBetweenTwoReadingsOfTheEnginesOwnDate) {
  ScriptEngine engine;
  const Text before = engine.eval("new Date().getTime()");
  const Text millis = currentTimeMillis();
  const Text after = engine.eval("new Date().getTime()");
  ASSERT_EQ(before.size(), 13u) << before;
  ASSERT_EQ(after.size(), 13u) << after;
  EXPECT_GE(std::stoll(millis), std::stoll(before));
  EXPECT_LE(std::stoll(millis), std::stoll(after));
}

// A moment, the script that makes the same moment a Date, and the digits both must give.
TEST(ScriptCurrentTime, GivesAMomentsDigitsAsTheEnginesDateDoes) {
  using namespace std::chrono;
  struct Case {
    const char* name;
    system_clock::time_point moment;
    const char* sameDate;
    Text expected;
  };
  // Date.UTC months start at zero, so September is 8 and December 11; 1999 microseconds must
  // truncate to 1 ms, not round to 2.
  const Case cases[] = {
      {"the epoch", sys_days{1970y / 1 / 1}, "new Date(Date.UTC(1970, 0, 1))", "0"},
      {"a fraction of a millisecond is dropped", sys_days{1970y / 1 / 1} + microseconds(1999),
       "new Date(Date.UTC(1970, 0, 1, 0, 0, 0, 1))", "1"},
      {"the first moment of thirteen digits", sys_days{2001y / 9 / 9} + 1h + 46min + 40s,
       "new Date(Date.UTC(2001, 8, 9, 1, 46, 40))", "1000000000000"},
      {"a day of this decade", sys_days{2026y / 12 / 12} + 13h + 36min + 5s + 250ms,
       "new Date(Date.UTC(2026, 11, 12, 13, 36, 5, 250))", "1797082565250"},
      {"near the end of what the system clock holds", sys_days{2262y / 1 / 1},
       "new Date(Date.UTC(2262, 0, 1))", "9214646400000"},
  };
  ScriptEngine engine;
  for (const Case& c : cases) {
    EXPECT_EQ(timeMillisAt(c.moment), c.expected) << c.name;
    // The same expected digits are checked on the script side, so timeMillisAt and the engine's
    // Date have to agree for each moment.
    EXPECT_EQ(engine.eval(Text(c.sameDate) + ".getTime()"), c.expected) << c.name;
  }
}

class ScriptEngineTest : public testing::Test {
 protected:
  ScriptEngine engine;
};

TEST_F(ScriptEngineTest, EvalConvertsEachKindOfValueToGbkText) {
  struct Case {
    const char* expression;
    Text expected;
  };
  const Case cases[] = {
      {"1+2", "3"},
      {"0.5", "0.5"},
      {"-7 * 3", "-21"},
      {"Math.pow(2, 53)", "9007199254740992"},
      {"1e21", "1e+21"},
      {"undefined", ""},
      {"null", ""},
      {"true", "true"},
      {"[1, 2]", "1,2"},
      // GBK goes in and comes back: 中 + 文 inside the expression.
      {"'\xD6\xD0' + '\xCE\xC4'", kGbkZhongWen},
      {"'\\u00e9'", "\xA8\xA6"},
      // The engine keeps U+1F600 as two 3-byte surrogates; GBK lacks it.
      {"unescape('%uD83D%uDE00')", "?"},
      {"unescape('%uD83D')", "?"},
      {"String.fromCharCode(0xAC00) + 'x'", "?x"},
      {"'a\\u0000b'", "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine.eval(c.expression), c.expected) << c.expression;
}

TEST_F(ScriptEngineTest, StatementsKeepTheirDefinitionsAndGiveTheirNumericValue) {
  // A var statement has no numeric value and gives 0, but x stays defined for the later calls.
  EXPECT_EQ(engine.executeStatement("var x = 41"), 0);
  EXPECT_EQ(engine.eval("x + 1"), "42");
  // 41 / 6 is about 6.83 and -41 / 6 about -6.83; both are truncated toward zero, to 6 and -6.
  EXPECT_EQ(engine.executeStatement("x / 6"), 6) << "truncated toward zero";
  EXPECT_EQ(engine.executeStatement("-x / 6"), -6) << "truncated toward zero";
  // A string result gives 0 even when its text is numeric.
  EXPECT_EQ(engine.executeStatement("'12'"), 0) << "a string is no number";
  // addCode defines h in the same global scope as x, so run("h") returns x as text.
  EXPECT_EQ(engine.addCode("function h() { return x; }"), 0);
  EXPECT_EQ(engine.run("h"), "41");
}

// Each expected result lists five entries, so f always sees five arguments. run fills the missing
// ones with empty strings, and runWithNumbers sends the second and third as numbers that default
// to 0.
TEST_F(ScriptEngineTest, RunPassesExactlyFiveArguments) {
  engine.executeStatement(
      "function f(a, b, c, d, e) {"
      "  var kinds = [];"
      "  for (var i = 0; i < arguments.length; ++i) kinds.push(typeof arguments[i] + ':' + arguments[i]);"
      "  return kinds.join('|');"
      "}");
  EXPECT_EQ(engine.run("f"), "string:|string:|string:|string:|string:");
  EXPECT_EQ(engine.run("f", "a", "b", "c", "d", "e"), "string:a|string:b|string:c|string:d|string:e");
  EXPECT_EQ(engine.runWithNumbers("f", "a"), "string:a|number:0|number:0|string:|string:");
  EXPECT_EQ(engine.runWithNumbers("f", "a", 2, -3, "d", "e"), "string:a|number:2|number:-3|string:d|string:e");
  EXPECT_EQ(engine.run("f", kGbkZhongWen), "string:" + kGbkZhongWen + "|string:|string:|string:|string:");
}

TEST_F(ScriptEngineTest, RunBytesGivesABuffersBytesOrTheTextsBytes) {
  engine.executeStatement("function buffer() { return new Uint8Array([0, 1, 255]); }");
  engine.executeStatement("function text() { return '\xD6\xD0'; }");
  // The s suffix keeps the leading NUL byte in the expected string; a Uint8Array gives its raw
  // bytes, a string gives its GBK bytes, and an undefined function gives nothing.
  EXPECT_EQ(engine.runBytes("buffer"), "\0\x01\xFF"s);
  EXPECT_EQ(engine.runBytes("text"), "\xD6\xD0");
  EXPECT_EQ(engine.runBytes("missing"), "");
}

TEST_F(ScriptEngineTest, ResetDropsEveryDefinition) {
  engine.executeStatement("var kept = 1; function g() { return 'g'; }");
  // reset returns 0 and drops both the var and the function, yet the engine still evaluates new
  // code.
  EXPECT_EQ(engine.reset(), 0);
  EXPECT_EQ(engine.eval("typeof kept"), "undefined");
  EXPECT_EQ(engine.run("g"), "");
  EXPECT_EQ(engine.eval("2 * 3"), "6") << "the engine still works";
}

TEST_F(ScriptEngineTest, FailuresGiveEmptyValuesAndFillTheErrorRecord) {
  struct Case {
    const char* name;
    std::function<Text(ScriptEngine&)> failingCall;  // its answer as Text
    Text answer;
    Text line;
    Text number;
    Text source;
    Text description;  // empty: worded by the engine itself, only required to be there
    Text text;
  };
  // A failing executeStatement gives 0, which toText turns into "0". For a syntax error, text
  // holds the offending source line. Both a missing name and a non-function name give the same
  // ReferenceError wording. A thrown primitive or plain object has no source, and its value or
  // message becomes the description.
  const Case cases[] = {
      {"syntax error on line 2",
       [](ScriptEngine& e) { return toText(e.executeStatement("var a = 1;\nvar b = ;\nvar c;")); }, "0", "2", "0",
       "SyntaxError", "", "var b = ;"},
      {"runtime error on line 3", [](ScriptEngine& e) { return e.eval("1;\n2;\nmissing.property"); }, "", "3", "0",
       "ReferenceError", "", ""},
      {"undefined procedure", [](ScriptEngine& e) { return e.run("nothing"); }, "", "0", "0", "ReferenceError",
       "procedure 'nothing' is not defined", ""},
      {"procedure that is no function", [](ScriptEngine& e) { return e.run("Math"); }, "", "0", "0",
       "ReferenceError", "procedure 'Math' is not defined", ""},
      {"thrown number", [](ScriptEngine& e) { return e.eval("throw 5"); }, "", "0", "0", "", "5", ""},
      {"thrown object with a number", [](ScriptEngine& e) { return e.eval("throw {number: 1002, message: 'own'}"); },
       "", "0", "1002", "", "own", ""},
      // Reading the thrown value throws again: the record stays unknown instead of crashing.
      {"thrown getter that throws", [](ScriptEngine& e) { return e.eval("throw {get lineNumber() { throw 1; }}"); },
       "", "0", "0", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.failingCall(engine), c.answer) << c.name;
    const ScriptError error = engine.lastError();
    EXPECT_EQ(error.line, c.line) << c.name;
    // The column is "0" in every case, whatever the error.
    EXPECT_EQ(error.column, "0") << c.name;
    EXPECT_EQ(error.number, c.number) << c.name;
    EXPECT_EQ(error.source, c.source) << c.name;
    // A description is only required to be non-empty when the engine names a source; thrown values
    // have no source, so their description is compared exactly, even when empty.
    if (c.description.empty() && !c.source.empty()) {
      EXPECT_FALSE(error.description.empty()) << c.name;
    } else {
      EXPECT_EQ(error.description, c.description) << c.name;
    }
    EXPECT_EQ(error.text, c.text) << c.name;
  }
}

TEST_F(ScriptEngineTest, AGlobalGetterThatThrowsFailsTheRunCleanly) {
  // Reading trap throws, so run must fail while looking up the procedure and record the thrown
  // Error's name and message.
  engine.executeStatement("Object.defineProperty(this, 'trap', {get: function () { throw new Error('no'); }})");
  EXPECT_EQ(engine.run("trap"), "");
  EXPECT_EQ(engine.lastError().source, "Error");
  EXPECT_EQ(engine.lastError().description, "no");
}

TEST_F(ScriptEngineTest, ASuccessfulCallClearsTheErrorRecord) {
  engine.eval("missing");
  ASSERT_EQ(engine.lastError().source, "ReferenceError");
  // A successful call resets the whole record to line "0" and empty strings, so a stale error does
  // not outlive the call after it.
  EXPECT_EQ(engine.eval("1"), "1");
  const ScriptError cleared = engine.lastError();
  EXPECT_EQ(cleared.line, "0");
  EXPECT_EQ(cleared.source, "");
  EXPECT_EQ(cleared.description, "");
}

TEST_F(ScriptEngineTest, LanguageIsJScriptOrElseVBScript) {
  struct Case {
    Text name;
    bool set;
    Text nameAfter;
    Text reported;
  };
  // The rows run in order on one engine, so each reported language is the one left by the previous
  // row. Setting anything but exactly "JScript", including lowercase or empty, selects VBScript
  // and rewrites the caller's name. When set is false, the name is left as it is.
  const Case cases[] = {
      {"JScript", true, "JScript", "JScript"},
      {"whatever", false, "whatever", "JScript"},
      {"jscript", true, "VBScript", "VBScript"},
      {"anything", false, "anything", "VBScript"},
      {"", true, "VBScript", "VBScript"},
      {"JScript", true, "JScript", "JScript"},
  };
  for (const Case& c : cases) {
    Text name = c.name;
    EXPECT_EQ(engine.language(name, c.set), c.reported) << c.name;
    EXPECT_EQ(name, c.nameAfter) << c.name;
  }
}

TEST_F(ScriptEngineTest, VBScriptEvaluatesNothingAndSaysWhy) {
  // f is defined under JScript; after the switch back it still runs, so VBScript mode keeps the
  // definitions but evaluates nothing.
  engine.executeStatement("function f() { return 'f'; }");
  Text name = "VBScript";
  engine.language(name, true);
  EXPECT_EQ(engine.eval("1 + 1"), "");
  EXPECT_EQ(engine.lastError().source, "VBScript");
  EXPECT_FALSE(engine.lastError().description.empty());
  EXPECT_EQ(engine.executeStatement("1"), 0);
  EXPECT_EQ(engine.run("f"), "");
  EXPECT_EQ(engine.runBytes("f"), "");
  name = "JScript";
  engine.language(name, true);
  EXPECT_EQ(engine.run("f"), "f");
}

TEST(ScriptEmptyEngine, AnswersEveryCallWithEmptyValues) {
  // Engine creation fails while this object is in scope, so every call below must answer with
  // empty text or 0 and leave the error record blank.
  const ScopedEngineCreationFailure failure;
  ScriptEngine engine;
  Text name = "jscript";
  EXPECT_EQ(engine.language(name, true), "");
  EXPECT_EQ(name, "VBScript") << "the caller's name is rewritten all the same";
  EXPECT_EQ(engine.eval("1"), "");
  EXPECT_EQ(engine.executeStatement("1"), 0);
  EXPECT_EQ(engine.run("f"), "");
  EXPECT_EQ(engine.runWithNumbers("f", "a", 1, 2), "");
  EXPECT_EQ(engine.runBytes("f"), "");
  EXPECT_EQ(engine.reset(), 0);
  EXPECT_EQ(engine.addCode("1"), 0);
  const ScriptError error = engine.lastError();
  EXPECT_EQ(error.line, "0");
  EXPECT_EQ(error.column, "0");
  EXPECT_EQ(error.number, "0");
  EXPECT_EQ(error.source + error.description + error.text, "");
}

TEST(ScriptEmptyEngine, CreationWorksAgainOnceTheFailureEnds) {
  { const ScopedEngineCreationFailure failure; }
  ScriptEngine engine;
  EXPECT_EQ(engine.eval("1 + 1"), "2");
}

}  // namespace
}  // namespace postpics
