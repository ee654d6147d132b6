#pragma once
// The one crossing between the program's GBK Text and Qt's Unicode strings. Both directions go
// through the program's own code page table, so the window shows exactly what the commands hold.

#include <QString>

#include "text/text_types.h"

namespace postpics {

QString toQString(const Text& gbk);
// Characters GBK lacks become "?".
Text toGbkText(const QString& unicode);

}  // namespace postpics
