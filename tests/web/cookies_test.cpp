/*
 * Table-driven checks of three cookie helpers: cookieName takes the name out of one entry,
 * containsCookieName looks a name up among entries, and mergeCookies folds a response's cookies
 * into the stored ones. Each row is one case, and its input or description goes into the failure
 * message. mergeCookies is checked for what it returns and for how it rewrites both arguments.
 */
#include "web/cookies.h"

#include <gtest/gtest.h>

namespace postpics {
namespace {

TEST(Cookies, CookieNameIsTheTrimmedTextBeforeTheFirstEquals) {
  struct Case {
    Text entry;
    Text name;
  };
  // Only the first equals sign splits, so "a=b=c" names "a"; "=x" and "" have nothing before it
  // and name the empty string.
  const Case cases[] = {
      {"a=1", "a"}, {" a =1", "a"}, {"flag", "flag"}, {"a=b=c", "a"}, {"=x", ""}, {"", ""},
      {"\xA1\xA1sid=9", "sid"},
  };
  for (const Case& c : cases) EXPECT_EQ(cookieName(c.entry), c.name) << c.entry;
}

TEST(Cookies, ContainsCookieNameComparesNamesByteForByte) {
  struct Case {
    const char* what;
    TextArray entries;
    Text name;
    bool contained;
  };
  const Case cases[] = {
      {"empty list", {}, "a", false},
      {"second entry", {"a=1", "b=2"}, "b", true},
      {"letter case counts", {"A=1"}, "a", false},
      {"a longer name is another name", {"ab=1"}, "a", false},
      {"names are trimmed", {" a =1"}, "a", true},
      {"an empty entry has the empty name", {""}, "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(containsCookieName(c.entries, c.name), c.contained) << c.what;
}

TEST(Cookies, MergeCookiesPutsTheNewOnesFirstAndKeepsTheOldOnesNotReplaced) {
  struct Case {
    const char* what;
    Text cookies;
    Text newCookies;
    Text mergedCookies;
    Text newCookiesAfter;
  };
  // Trace of the first row: the new a=1 and b=2 come first, the old b=0 is dropped because b was
  // replaced, and c=3 follows; the new string itself is rewritten without spaces as "a=1;b=2".
  const Case cases[] = {
      {"a response replaces b", "b=0; c=3", "a=1; b=2", "a=1; b=2; c=3", "a=1;b=2"},
      {"=deleted removes the cookie", "a=1; c=3", "c=deleted", "a=1", "c=deleted"},
      {"an old =deleted entry is dropped as well", "x=deleted;a=1", "", "a=1", ""},
      {"nothing new only normalises", "a=1 ;b=2", "", "a=1; b=2", ""},
      {"nothing at all", "", "", "", ""},
      {"a name set twice stays twice", "", "a=1;a=2", "a=1; a=2", "a=1;a=2"},
      {"an old name twice keeps the first", "a=1;a=2", "", "a=1", ""},
      {"an empty entry stays between separators", "a=1;;b=2", "", "a=1; ; b=2", ""},
      {"full-width spaces go too", "a=1;\xA1\xA1" "b=2", "c=\xA1\xA1" "3", "c=3; a=1; b=2", "c=3"},
      {"names keep their case", "A=1", "a=2", "a=2; A=1", "a=2"},
      {"spaces inside values go", "a=x y", "", "a=xy", ""},
  };
  for (const Case& c : cases) {
    // Copies, because mergeCookies rewrites both strings; the stored one must end up equal to the
    // returned result.
    Text cookies = c.cookies;
    Text newCookies = c.newCookies;
    const Text result = mergeCookies(cookies, newCookies);
    EXPECT_EQ(result, c.mergedCookies) << c.what;
    EXPECT_EQ(cookies, c.mergedCookies) << c.what;
    EXPECT_EQ(newCookies, c.newCookiesAfter) << c.what;
  }
}

}  // namespace
}  // namespace postpics
