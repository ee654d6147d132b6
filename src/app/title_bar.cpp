#include "app/title_bar.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace postpics {
namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, std::string_view name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, /*only_if_exists=*/0, static_cast<uint16_t>(name.size()), name.data());
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace

void showEmptyTitleAsEmpty(QWindow& window) {
  // Without a platform window there is no title bar yet; it gets its title when shown.
  if (!window.title().isEmpty() || window.handle() == nullptr) return;
  // The offscreen platform may offer the X11 interface too, without a connection behind it.
  if (QGuiApplication::platformName() != u"xcb") return;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  const xcb_atom_t netWmName = internAtom(connection, "_NET_WM_NAME");
  const xcb_atom_t utf8String = internAtom(connection, "UTF8_STRING");
  if (netWmName == XCB_ATOM_NONE || utf8String == XCB_ATOM_NONE) return;
  // Qt's own requests went out on this connection before this one, so the empty name is the last.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), netWmName,
                      utf8String, 8, 0, nullptr);
  xcb_flush(connection);
}

}  // namespace postpics
