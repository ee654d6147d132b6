#pragma once
// The address the desktop's browser gets for a GBK address: the bytes go over unchanged, the
// ones a URL cannot carry raw (bytes from 0x80 up, spaces) written as %XX. GBK characters are
// never re-encoded as UTF-8, so the forum receives the very bytes the program built.

#include <QUrl>

#include "text/text_types.h"

namespace postpics {

QUrl shellUrl(const Text& address);

}  // namespace postpics
