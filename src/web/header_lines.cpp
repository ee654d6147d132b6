#include "web/header_lines.h"

#include "text/cuts.h"
#include "text/rewrite.h"
#include "text/search.h"

namespace postpics {

Text headerValue(const Text& line) {
  const int colon = findText(line, ":");
  if (colon == -1) return Text();
  return trimText(midText(line, colon + 1, textLength(line)));
}

}  // namespace postpics
