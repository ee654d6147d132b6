#pragma once
// The texts the local forum serves: the post page, the album answers and their encodings.

#include <string>
#include <string_view>
#include <vector>

#include "support/post_scenario.h"

namespace postpics::testsupport {

// A UTF-8 post page as the forum sends it: the title element, the thread link
// "http://" + host + "/p/" + id + '"' and forum_name":" + the name in \u escapes + '"'.
std::string postPage(std::string_view host, const PostScenario& post);

// {"no":0,"error":"success!","data":{"title":…,"total":N,"images":[{"pic_id":…,"url":…},…]}},
// without "images" when withImages is false. ids and urls go together.
std::string albumAnswer(const PostScenario& post, const std::vector<std::string>& ids,
                        const std::vector<std::string>& urls, bool withImages);

// What the album interface says about a thread or forum it does not know.
std::string unknownThreadAnswer();

// Every byte as "%" and two hex digits.
std::string percentEncoded(std::string_view bytes, bool lowerCase);
// "%XX" escapes back to bytes; anything else as it is.
std::string percentDecoded(std::string_view text);

}  // namespace postpics::testsupport
