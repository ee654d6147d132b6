// A weston module for tests (weston --modules=<this file>): on SIGUSR1 the compositor asks the
// topmost window to close, as it does when a user clicks the window's close button. Headless
// weston has no seat, so without it nothing could ever close a Wayland window there.
#include <signal.h>

extern "C" {
#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
}

namespace {

int closeTopmostWindow(int /*signal*/, void* data) {
  auto* compositor = static_cast<weston_compositor*>(data);
  // The compositor's view list runs from the top of the screen down.
  weston_view* view = nullptr;
  wl_list_for_each(view, &compositor->view_list, link) {
    if (weston_surface_is_desktop_surface(view->surface)) {
      weston_desktop_surface_close(weston_surface_get_desktop_surface(view->surface));
      break;
    }
  }
  return 0;
}

}  // namespace

// The entry weston calls for every module named by --modules.
extern "C" WL_EXPORT int wet_module_init(weston_compositor* compositor, int* /*argc*/, char** /*argv*/) {
  wl_event_loop* loop = wl_display_get_event_loop(compositor->wl_display);
  return wl_event_loop_add_signal(loop, SIGUSR1, closeTopmostWindow, compositor) == nullptr ? -1 : 0;
}
