#pragma once
// The pages the Analyse command reads, the post page and the album answers, fetched as text with
// word of whether they arrived: a listing that stops on a page that never came must say so.

#include "web/http_request.h"
#include "window/window_services.h"

namespace postpics {

struct FetchedText {
  Text text;             // the body up to its first NUL; empty when the page did not arrive
  bool arrived = false;  // the whole answer came, with a success status, after every try it was given
};

// httpGetText of address (a proxy session with an empty server, as that wrapper sends it), keeping
// the window alive while it waits and ending at once when the window is closed.
FetchedText fetchText(const Text& address, WindowServices& window);

}  // namespace postpics
