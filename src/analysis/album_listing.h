#pragma once
// Pages through the forum's album interface and lists every picture of a thread, one row each.
// Tells the user when a page never came or was no album page (the list is short), and when the
// whole album held no picture.

#include "window/command_context.h"

namespace postpics {

// encodedForumName is already percent-encoded; it goes into the requests as it is.
void listAlbum(CommandContext& context, const Text& threadId, const Text& encodedForumName);

}  // namespace postpics
