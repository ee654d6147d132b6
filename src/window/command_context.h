#pragma once
// What every command is handed: the window it works on, the program-wide post context and the
// forum host (a value, so tests point the commands at a local forum).

#include "window/post_context.h"
#include "window/window_services.h"
#include "text/text_types.h"

namespace postpics {

struct CommandContext {
  WindowServices& window;
  PostContext& post;
  Text forumHost;  // "tieba.baidu.com", or "127.0.0.1:<port>" in tests and the demo
};

}  // namespace postpics
