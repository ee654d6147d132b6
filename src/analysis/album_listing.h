#pragma once
// Pages through the forum's album interface and lists every picture of a thread, one row each.
// Tells the user when a page never came or was no album page (the list is short), and when the
// whole album held no picture.

#include "window/command_context.h"
#include "window/command_results.h"

namespace postpics {

// encodedForumName is already percent-encoded; it goes into the requests as it is. Shows the pages
// read and the pictures listed in the status line as it goes; stops at its next step once the
// window is closed or the user presses stop, keeping the rows listed so far.
ListingEnd listAlbum(CommandContext& context, const Text& threadId, const Text& encodedForumName);

}  // namespace postpics
