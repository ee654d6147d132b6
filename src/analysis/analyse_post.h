#pragma once
// The Analyse command: reads the post page named in the edit box, fills the post context and the
// caption, and lists the thread's pictures.

#include "analysis/page_fetch.h"
#include "window/command_context.h"

namespace postpics {

void analysePost(CommandContext& context);

// fetchText with the body read as UTF-8 and converted to GBK.
FetchedText httpGetGbkText(const Text& address, WindowServices& window);

}  // namespace postpics
