#pragma once
// Pages through the forum's album interface and lists every picture of a thread, one row each.

#include "window/command_context.h"

namespace postpics {

// encodedForumName is already percent-encoded; it goes into the requests as it is.
void listAlbum(CommandContext& context, const Text& threadId, const Text& encodedForumName);

}  // namespace postpics
