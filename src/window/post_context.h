#pragma once
// What one analysis leaves behind for the picture actions. Lives for the whole run, starts empty,
// is overwritten by the next analysis and never saved.

#include "text/text_types.h"

namespace postpics {

struct PostContext {
  Text forumName;     // decoded forum name, GBK, never percent-encoded
  Text threadId;      // as cut from the post page
  Text pictureTotal;  // the album's picture count as decimal text; sets the width of file numbers
};

// Releases forumName, then threadId, then pictureTotal, at exit.
void releasePostContext(PostContext& context);

}  // namespace postpics
