#pragma once
// The Analyse command: reads the post page named in the edit box, fills the post context and the
// caption, and lists the thread's pictures.

#include "window/command_context.h"
#include "web/http_request.h"

namespace postpics {

void analysePost(CommandContext& context);

// httpGetText with the body read as UTF-8 and converted to GBK.
Text httpGetGbkText(const Text& address, HttpExchange& exchange);
Text httpGetGbkText(const Text& address);

}  // namespace postpics
