#pragma once
// A word from the desktop's notification service (org.freedesktop.Notifications on the session
// bus), as download tools and browsers send one when long work ends while the user is at another
// window. It carries the program's icon and names the program's launcher.
//
// Nothing is ever waited for: without a session bus nothing is sent, and a bus without the service
// answers with an error that nobody reads. The user hears of neither.

#include <QString>

namespace postpics {

void notifyDesktop(const QString& summary, const QString& body);

}  // namespace postpics
