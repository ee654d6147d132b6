#include "web/url_parts.h"

#include <gtest/gtest.h>

namespace postpics {
namespace {

TEST(UrlParts, SplitAnAddressIntoHostPortAndPath) {
  struct Case {
    Text address;
    Text host;
    Text hostWithPort;
    int port;
    Text path;
  };
  const Case cases[] = {
      {"HTTP://A.B.C:81/x?y", "a.b.c", "a.b.c:81", 81, "/x?y"},
      {"http://A.b.c:81/Pic?n=1", "a.b.c", "a.b.c:81", 81, "/Pic?n=1"},
      {"http://a.b.c", "a.b.c", "a.b.c", 80, "/"},
      {"https://a.b.c", "a.b.c", "a.b.c", 443, "/"},
      {"HTTPS://Www.Example.com/A/B", "www.example.com", "www.example.com", 443, "/A/B"},
      {"http://a.b.c:8080/", "a.b.c", "a.b.c:8080", 8080, "/"},
      {"https://a.b.c:8443/p", "a.b.c", "a.b.c:8443", 8443, "/p"},
      // No scheme counts as http.
      {"a.b.c/x", "a.b.c", "a.b.c", 80, "/x"},
      // A query right after the host belongs to the host; the path is then "/".
      {"http://a.b.c?x=1", "a.b.c?x=1", "a.b.c?x=1", 80, "/"},
      // A colon without digits gives port 0; spaces around the digits do not count.
      {"http://a.b.c:/x", "a.b.c", "a.b.c:", 0, "/x"},
      {"http://a.b.c: 81/x", "a.b.c", "a.b.c: 81", 81, "/x"},
      // Without a scheme in front, the first "http://" anywhere decides the host.
      {"x.com/?u=http://Y.com/z", "y.com", "y.com", 80, "/z"},
      // B0 41 is one GBK character: its trail byte is no letter to lower-case.
      {"http://\xB0\x41.CN/P", "\xB0\x41.cn", "\xB0\x41.cn", 80, "/P"},
      {"", "", "", 80, "/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(urlHost(c.address), c.host) << c.address;
    EXPECT_EQ(urlHost(c.address, false, true), c.hostWithPort) << c.address;
    EXPECT_EQ(urlPort(c.address), c.port) << c.address;
    EXPECT_EQ(urlPath(c.address), c.path) << c.address;
  }
}

TEST(UrlParts, LastTwoLabelsKeepTheDomainAndItsPort) {
  struct Case {
    Text address;
    bool keepPort;
    Text host;
  };
  const Case cases[] = {
      {"HTTP://A.B.C:81/x?y", false, "b.c"},
      {"HTTP://A.B.C:81/x?y", true, "b.c:81"},
      {"http://www.forum.example.com/", false, "example.com"},
      {"http://localhost:8080/", true, "localhost:8080"},
  };
  for (const Case& c : cases) EXPECT_EQ(urlHost(c.address, true, c.keepPort), c.host) << c.address;
}

TEST(UrlParts, SecureAddressesAndTheirDefaultPort) {
  struct Case {
    Text address;
    bool secure;
    int defaultPort;
  };
  const Case cases[] = {
      {"https://a.b.c/", true, 443},
      {"HTTPS://a.b.c/", true, 443},
      {"http://a.b.c/", false, 80},
      {"a.b.c/", false, 80},
      {"", false, 80},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isSecureAddress(c.address), c.secure) << c.address;
    EXPECT_EQ(defaultPort(c.address), c.defaultPort) << c.address;
  }
}

}  // namespace
}  // namespace postpics
