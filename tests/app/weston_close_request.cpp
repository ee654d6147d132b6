// A weston module for tests (weston --modules=<this file>): on SIGUSR1 the compositor asks every
// window whose title starts with the text of $XDG_RUNTIME_DIR/close-request to close, as it does
// when a user clicks the window's close button. Headless weston has no seat, so without it
// nothing could ever close a Wayland window there.
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

extern "C" {
#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
}

namespace {

std::string requestedTitle() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr) return {};
  std::ifstream request(std::string(runtime) + "/close-request");
  return std::string(std::istreambuf_iterator<char>(request), std::istreambuf_iterator<char>());
}

int closeRequestedWindows(int /*signal*/, void* data) {
  auto* compositor = static_cast<weston_compositor*>(data);
  const std::string title = requestedTitle();
  if (title.empty()) return 0;
  weston_view* view = nullptr;
  wl_list_for_each(view, &compositor->view_list, link) {
    if (!weston_surface_is_desktop_surface(view->surface)) continue;
    weston_desktop_surface* window = weston_surface_get_desktop_surface(view->surface);
    const char* shown = weston_desktop_surface_get_title(window);
    if (shown != nullptr && std::string_view(shown).starts_with(title)) weston_desktop_surface_close(window);
  }
  return 0;
}

}  // namespace

// The entry weston calls for every module named by --modules.
extern "C" WL_EXPORT int wet_module_init(weston_compositor* compositor, int* /*argc*/, char** /*argv*/) {
  wl_event_loop* loop = wl_display_get_event_loop(compositor->wl_display);
  return wl_event_loop_add_signal(loop, SIGUSR1, closeRequestedWindows, compositor) == nullptr ? -1 : 0;
}
