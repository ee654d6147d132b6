#include "window/post_context.h"

namespace postpics {

void releasePostContext(PostContext& context) {
  // Released in this order; an empty value has nothing to release.
  for (Text* value : {&context.forumName, &context.threadId, &context.pictureTotal}) {
    if (!value->empty()) Text().swap(*value);
  }
}

}  // namespace postpics
