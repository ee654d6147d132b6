#pragma once
// Hands one listed picture to the browser: its photo page on the forum, or its own address.

#include "window/command_context.h"

namespace postpics {

void previewPicture(CommandContext& context);
void openRowUrl(CommandContext& context);
void openInBrowser(WindowServices& window, const Text& address);

}  // namespace postpics
