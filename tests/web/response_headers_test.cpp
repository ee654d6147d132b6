/*
 * Tests rawHeaderText and applyResponseHeaders. rawHeaderText keeps a header block only when it
 * fits kRawHeaderBufferSize with a NUL after it, cuts it at an inner NUL, and otherwise gives a
 * buffer-length run of spaces. applyResponseHeaders reads Set-Cookie and Location lines from that
 * kept block into an HttpExchange's cookie fields and redirect target.
 */
#include "web/response_headers.h"

#include <gtest/gtest.h>

namespace postpics {
namespace {

// The text expected when no block is kept, also used as a block of its own with no lines to find.
const Text kSpaces(kRawHeaderBufferSize, ' ');

TEST(ResponseHeaders, RawHeaderTextKeepsABlockOnlyWhenItFitsTheBufferWithItsNul) {
  // The fixed parts, "HTTP/1.1 200 OK\r\nX: " (20 bytes) and the closing "\r\n\r\n" (4), make 24,
  // so fitting is one byte under the buffer size and the NUL just fits.
  const Text fitting = "HTTP/1.1 200 OK\r\nX: " + Text(kRawHeaderBufferSize - 1 - 24, 'a') + "\r\n\r\n";
  ASSERT_EQ(fitting.size(), static_cast<std::size_t>(kRawHeaderBufferSize - 1));
  const Text oneTooLong = fitting + "b";

  EXPECT_EQ(rawHeaderText(fitting), fitting);
  EXPECT_EQ(rawHeaderText(oneTooLong), kSpaces);
  EXPECT_EQ(rawHeaderText(std::nullopt), kSpaces) << "no block arrived";
  // The explicit length 27 keeps the embedded NUL inside the Text; the literal alone would stop
  // there.
  EXPECT_EQ(rawHeaderText(Text("HTTP/1.1 200 OK\r\nX: a\0b\r\n\r\n", 27)), "HTTP/1.1 200 OK\r\nX: a") << "ends at a NUL";
}

TEST(ResponseHeaders, HeaderScanFindsLocationAndCookiesAndMergesThem) {
  struct Case {
    const char* what;
    Text rawHeaders;
    Text cookiesIn;
    Text redirectIn;
    Text newCookies;
    Text cookies;
    Text redirectLocation;  // "=raw" stands for the whole block
  };
  const Text block200 = "HTTP/1.1 200 OK\r\n";
  // Per the rows, new cookies come first and replace old ones of the same name, and a value of
  // deleted drops the name. An empty redirect passed in becomes the whole block when no Location
  // line is found.
  const Case cases[] = {
      {"two cookies merged with the old ones",
       block200 + "Set-Cookie: a=1; path=/\r\nSet-Cookie: b=2; path=/\r\n\r\n", "b=0; c=3", "", "a=1;b=2",
       "a=1; b=2; c=3", "=raw"},
      {"a deleted cookie leaves", block200 + "Set-Cookie: c=deleted; path=/\r\n\r\n", "a=1; c=3", "", "c=deleted",
       "a=1", "=raw"},
      {"no cookies only normalise", block200 + "\r\n", "a=1 ;b=2", "", "", "a=1; b=2", "=raw"},
      {"a redirect names its target", "HTTP/1.1 302 Found\r\nLocation: http://a.b.c/next\r\n\r\n", "", "", "", "",
       "http://a.b.c/next"},
      {"Content-Location counts as Location", block200 + "Content-Location: /x\r\n\r\n", "", "", "", "", "/x"},
      {"the last Location line wins", block200 + "Location: /1\r\nContent-Location: /2\r\n\r\n", "", "", "", "",
       "/2"},
      {"a value passed in survives a block without Location", block200 + "\r\n", "", "kept", "", "", "kept"},
      {"marker names are matched with case", block200 + "set-cookie: a=1; path=/\r\nlocation: /x\r\n\r\n", "", "",
       "", "", "=raw"},
      {"a line without the colon marker gives an empty entry",
       block200 + "X-Set-Cookie-Note: n\r\nSet-Cookie: a=1; path=/\r\n\r\n", "", "", ";a=1", "; a=1", "=raw"},
      {"a cookie without attributes runs to the line end", block200 + "Set-Cookie: sid=abc\r\n\r\n", "old=1", "",
       "sid=abc", "sid=abc; old=1", "=raw"},
      {"the untouched buffer: no lines to find", kSpaces, "a=1 ;b=2", "", "", "a=1; b=2", "=raw"},
  };
  for (const Case& c : cases) {
    HttpExchange exchange;
    exchange.rawHeaders = c.rawHeaders;
    exchange.cookies = c.cookiesIn;
    // A stale value, so every row shows newCookies is overwritten, even to an empty string.
    exchange.newCookies = "left over";
    exchange.redirectLocation = c.redirectIn;
    applyResponseHeaders(exchange);
    EXPECT_EQ(exchange.newCookies, c.newCookies) << c.what;
    EXPECT_EQ(exchange.cookies, c.cookies) << c.what;
    EXPECT_EQ(exchange.redirectLocation, c.redirectLocation == "=raw" ? c.rawHeaders : c.redirectLocation) << c.what;
  }
}

}  // namespace
}  // namespace postpics
