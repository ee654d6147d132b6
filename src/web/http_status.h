#pragma once
// What a status says about the answer, where more than one place must agree on it.

namespace postpics {

// 200 to 299: the answer is what was asked for. Redirects are followed, so a final 3xx has no
// target, and an error page is no page or picture of the forum.
inline bool isSuccessStatus(long status) {
  return status >= 200 && status < 300;
}

}  // namespace postpics
