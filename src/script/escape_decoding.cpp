#include "script/escape_decoding.h"

#include <cstddef>
#include <future>
#include <utility>

#include "script/script_engine.h"
#include "text/codepage.h"
#include "text/numbers.h"
#include "text/rewrite.h"

namespace postpics {
namespace {

const Text kCrLf = "\r\n";
// Stands for CR LF while the text sits in the script, where a line break would end the literal.
const Text kLineBreakStandIn = "{$}";
const Text kApostrophe = "'";
// A1 AF: the right single quotation mark, standing for the apostrophe that would end the literal.
const Text kApostropheStandIn = "\xA1\xAF";
constexpr std::size_t kUnitDigits = 4;  // %uXXXX
constexpr std::size_t kByteDigits = 2;  // %XX

Text replaceAll(const Text& text, const Text& find, const Text& replacement) {
  return replaceText(text, find, replacement, 1, kAllOccurrences, true);
}

// The text the script and the manual decoder both work on.
Text prepared(const Text& text) {
  Text result = replaceAll(text, kCrLf, kLineBreakStandIn);
  if (!result.empty() && result.front() == '\r') result.erase(0, 1);
  result = replaceAll(result, "\\u", "%u");
  return replaceAll(result, kApostrophe, kApostropheStandIn);
}

Text restored(const Text& text) {
  return replaceAll(replaceAll(text, kApostropheStandIn, kApostrophe), kLineBreakStandIn, kCrLf);
}

Text unescapedByScript(const Text& preparedText) {
  // An apostrophe is left only where the GBK walk took it for the trail byte of a malformed
  // character ("\x81'"). The engine reads that lead byte as a character of its own, so the
  // apostrophe would end the literal and the rest of a page's text would run as script.
  if (preparedText.find('\'') != Text::npos) return Text();
  ScriptEngine engine;
  engine.executeStatement("function xx(){var x='" + preparedText + "';return unescape(x);}");
  return engine.run("xx");
}

// The value's eight bytes, low byte first, read as four UTF-16 units: U+value for 1 to FFFF.
Text characterFor(std::int64_t value) {
  auto bits = static_cast<std::uint64_t>(value);
  Bytes units(sizeof bits, '\0');
  for (char& byte : units) {
    byte = static_cast<char>(bits & 0xFF);
    bits >>= 8;
  }
  return utf16ToGbk(units);
}

// What the "%" at pos (0-based) decodes to.
Text decodedEscape(const Text& text, std::size_t pos) {
  const std::size_t length = text.size();
  if (pos + 1 < length && text[pos + 1] == 'u' && pos + 2 + kUnitDigits <= length) {
    const Text digits = text.substr(pos + 2, kUnitDigits);
    // The digits are tested by their decimal reading: 4E2D reads 4 and is decoded, 00E9 reads 0.
    return toInt(digits) != 0 ? characterFor(hexToInt(digits)) : Text("%");
  }
  if (pos + 1 + kByteDigits <= length) return characterFor(hexToInt(text.substr(pos + 1, kByteDigits)));
  return "%";
}

// Runs work and returns its result: aside, on a thread of its own while pendingEvents keeps its
// turns here; otherwise right here, as a short text costs less than starting a thread.
template <typename Work>
auto worked(bool aside, const std::function<void()>& pendingEvents, Work work) {
  if (!aside) return work();
  auto result = std::async(std::launch::async, std::move(work));
  while (result.wait_for(kWhileWaitingPeriod) != std::future_status::ready) pendingEvents();
  return result.get();
}

}  // namespace

Text unescapeText(const Text& text, const std::function<void()>& pendingEvents) {
  const bool aside = pendingEvents && text.size() > kLargestTextDecodedInPlace;
  // The prepared text, and what the script made of it. Named members rather than a structured
  // binding: the lambda below captures them, which not every compiler of ours allows for bindings.
  const auto decoded = worked(aside, pendingEvents, [&text] {
    Text preparedText = prepared(text);
    Text scriptResult = unescapedByScript(preparedText);
    return std::pair(std::move(preparedText), std::move(scriptResult));
  });
  const Text& scriptResult = decoded.second;
  // Computed in every case, as the script's answer is only known afterwards.
  const Text manualResult = manualUnescape(decoded.first, pendingEvents);
  return worked(aside, pendingEvents,
                [&] { return restored(scriptResult.empty() ? manualResult : scriptResult); });
}

Text manualUnescape(const Text& text, const std::function<void()>& pendingEvents) {
  Text result;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    // Every position counts, those inside an escape too: a "%" there is read again.
    if (text[pos] == '%') result += decodedEscape(text, pos);
    // Long names stay responsive: the window gets its turn after every byte.
    if (pendingEvents) pendingEvents();
  }
  return result;
}

std::int64_t hexToInt(const Text& digits) {
  // Unsigned, so that a long run of digits wraps instead of overflowing.
  std::uint64_t value = 0;
  for (const char c : toUpper(digits)) value = value * 16 + static_cast<std::uint64_t>(hexDigitValue(c));
  return static_cast<std::int64_t>(value);
}

}  // namespace postpics
