/*
 * Checks two header helpers against tables of cases. requestAgent gives the caller's User-Agent
 * text or else kDefaultAgent. withDefaultHeaders appends whichever of the Referer, Accept,
 * Accept-Language and Content-Type lines the caller left out, then the session's Cookie line. Each
 * row carries a label streamed into its failure message, so a run names the row that broke.
 */
#include "web/request_headers.h"

#include <gtest/gtest.h>

namespace postpics {
namespace {

constexpr char kAddress[] = "http://a.b.c/p/1";

TEST(RequestHeaders, AgentIsTheDefaultOrTheCallersUserAgentValue) {
  struct Case {
    const char* what;
    Text headers;
    Text agent;
  };
  // Per the rows, the name is found in any case and even inside a longer name. When the value sits
  // on a later line, the expected agent is everything after the block's first colon, CR LF
  // included.
  const Case cases[] = {
      {"no caller lines", "", kDefaultAgent},
      {"other lines only", "Accept-Language: en", kDefaultAgent},
      {"name in any case, followed by a line", "user-agent: X\r\nreferer: y", "X"},
      {"the single line", "User-Agent: X", "X"},
      {"the last of several lines takes the text after the first colon", "Accept-Language: en\r\nUser-Agent: X",
       "en\r\nUser-Agent: X"},
      {"the marker inside another name", "X-User-Agent: Y\r\nA: b", "Y"},
      {"full-width spaces trimmed", "User-Agent:\xA1\xA1Z\xA1\xA1\r\n", "Z"},
  };
  for (const Case& c : cases) EXPECT_EQ(requestAgent(c.headers), c.agent) << c.what;
}

TEST(RequestHeaders, MissingDefaultLinesAreAppendedInTheirOrder) {
  struct Case {
    const char* what;
    Text headers;
    Text cookies;
    Text completed;
  };
  // Each default after the first starts with CR LF and the block never ends with one, so an
  // expected text is plain concatenation. A caller's lines are joined to the defaults by a single
  // CR LF.
  const Text accept = "\r\nAccept: */*";
  const Text language = "\r\nAccept-Language: zh-cn";
  const Text contentType = "\r\nContent-Type: application/x-www-form-urlencoded";
  const Text referer = Text("Referer: ") + kAddress;
  const Case cases[] = {
      {"the four defaults, no CR LF at the end", "", "", referer + accept + language + contentType},
      {"markers are searched with case", "referer: y", "", "referer: y\r\n" + referer + accept + language + contentType},
      {"a caller's Accept-Language stays alone", "Accept-Language: en", "",
       "Accept-Language: en\r\n" + referer + accept + contentType},
      {"all present: nothing added", "Referer: r\r\nAccept: a\r\nAccept-Language: l\r\nContent-Type: t", "",
       "Referer: r\r\nAccept: a\r\nAccept-Language: l\r\nContent-Type: t"},
      {"cookies come last", "", "a=1; b=2", referer + accept + language + contentType + "\r\nCookie: a=1; b=2"},
      {"a Cookie line of the caller does not stop the session's", "Cookie: z=9", "a=1",
       "Cookie: z=9\r\n" + referer + accept + language + contentType + "\r\nCookie: a=1"},
  };
  for (const Case& c : cases) EXPECT_EQ(withDefaultHeaders(c.headers, kAddress, c.cookies), c.completed) << c.what;
}

}  // namespace
}  // namespace postpics
