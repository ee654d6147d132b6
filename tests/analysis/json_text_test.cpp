/*
 * Checks how parseJson, jsonMember, jsonElement, jsonArrayLength and jsonText turn JSON into text.
 * Each parameterised case parses an object and reads its member "v". The plain tests show that a
 * failed parse, or a lookup on the wrong kind of value, yields null or empty defaults instead of a
 * value. Lookups chain on whatever the previous one returned, so a null from any step flows
 * through to a "0" text or a zero length.
 */
#include "analysis/json_text.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "analysis/json_document.h"

namespace postpics {
namespace {

// One object to parse and the text its member "v" must give; name labels the generated test.
struct ValueCase {
  const char* name;
  std::string json;  // an object whose member "v" is read
  Text expected;
};
// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.name; }

class JsonTextTest : public ::testing::TestWithParam<ValueCase> {};

// An absent member reaches jsonText as null, which the Absent case shows reads "0" like a JSON
// null.
TEST_P(JsonTextTest, MemberBecomesTextByItsKind) {
  const JsonDocument document = parseJson(GetParam().json);
  ASSERT_TRUE(document);
  EXPECT_EQ(jsonText(jsonMember(document.get(), "v")), GetParam().expected);
}

// The expectations show that numbers keep at most 13 significant digits. A 14-digit integer such
// as 12345678901234 becomes 1.234567890123e+13, and 57.0 loses its fraction to read 57. Objects
// and arrays give empty text.
INSTANTIATE_TEST_SUITE_P(
    Kinds, JsonTextTest,
    ::testing::Values(
        ValueCase{"String", R"({"v":"http://a/item/b.jpg"})", "http://a/item/b.jpg"},
        ValueCase{"StringEscapesResolved", R"({"v":"a\/b\"c"})", "a/b\"c"},
        ValueCase{"StringEndsAtEscapedNul", R"({"v":"ab\u0000cd"})", "ab"},
        ValueCase{"EmptyString", R"({"v":""})", ""},
        ValueCase{"Integer", R"({"v":57})", "57"},
        ValueCase{"NegativeInteger", R"({"v":-2147483648})", "-2147483648"},
        ValueCase{"LargestInt32", R"({"v":2147483647})", "2147483647"},
        ValueCase{"IntegerBeyond32Bits", R"({"v":2147483648})", "2147483648"},
        ValueCase{"IntegerBeyond13Digits", R"({"v":12345678901234})", "1.234567890123e+13"},
        ValueCase{"IntegerBeyond64SignedBits", R"({"v":18446744073709551615})", "1.844674407371e+19"},
        ValueCase{"Real", R"({"v":57.5})", "57.5"},
        ValueCase{"RealWithoutFraction", R"({"v":57.0})", "57"},
        ValueCase{"RealRoundedTo13Digits", R"({"v":0.12345678901234567})", "0.1234567890123"},
        ValueCase{"True", R"({"v":true})", "\xD5\xE6"},    // 真
        ValueCase{"False", R"({"v":false})", "\xBC\xD9"},  // 假
        ValueCase{"Null", R"({"v":null})", "0"},
        ValueCase{"Absent", R"({"w":1})", "0"},
        ValueCase{"Object", R"({"v":{"url":"x"}})", ""},
        ValueCase{"Array", R"({"v":[1,2]})", ""}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// Each text fails differently: empty, not JSON, cut after a member name, and missing its colon.
// The lookups then start from a null document and must still give defaults.
TEST(JsonDocumentTest, TextThatDoesNotParseGivesNoDocumentAndLookupsFindNothing) {
  for (const std::string text : {"", "not json", "{\"data\":", "{\"data\" 5}"}) {
    const JsonDocument document = parseJson(text);
    EXPECT_FALSE(document) << text;
    const json_object* data = jsonMember(document.get(), "data");
    EXPECT_EQ(jsonText(jsonMember(data, "total")), "0") << text;
    EXPECT_EQ(jsonArrayLength(jsonMember(data, "images")), 0u) << text;
  }
}

// Ten thousand open brackets must give no document, whether they are all closed or left open.
TEST(JsonDocumentTest, DeepNestingFailsCleanly) {
  const std::string depth(10000, '[');
  EXPECT_FALSE(parseJson(depth + std::string(10000, ']')));
  EXPECT_FALSE(parseJson("{\"data\":" + depth));
}

// Only the last lookup walks the right kinds: an object, then an array element, then an object. It
// finds the string.
TEST(JsonDocumentTest, LookupsOnTheWrongKindFindNothing) {
  const JsonDocument document = parseJson(R"({"data":{"images":"none","list":[{"url":"u"}],"n":3}})");
  ASSERT_TRUE(document);
  const json_object* data = jsonMember(document.get(), "data");
  EXPECT_EQ(jsonArrayLength(jsonMember(data, "images")), 0u);         // a string, not an array
  EXPECT_EQ(jsonArrayLength(data), 0u);                               // an object, not an array
  EXPECT_EQ(jsonMember(jsonMember(data, "n"), "url"), nullptr);       // a number has no members
  EXPECT_EQ(jsonMember(jsonMember(data, "list"), "url"), nullptr);    // nor has an array
  EXPECT_EQ(jsonElement(jsonMember(data, "list"), 1), nullptr);       // past the end
  EXPECT_EQ(jsonText(jsonMember(jsonElement(jsonMember(data, "list"), 0), "url")), "u");
}

}  // namespace
}  // namespace postpics
