#include "app/start_up.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "app/desktop_seam.h"
#include "app/main_window.h"
#include "window/picture_home.h"
#include "window/post_context.h"
#include "config/build_config.h"
#include "web/tls_trust.h"
#include "web/transfer_settings.h"

namespace postpics {
namespace {

// What the last analysis left for the picture actions; lives until the process ends.
PostContext& programPostContext() {
  static PostContext context;
  return context;
}

void releaseProgramPostContext() {
  releasePostContext(programPostContext());
}

std::filesystem::path localPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// Every picture folder of this run goes into the folder chosen here, and relative paths resolve
// there too. An installed copy's folder under the user's pictures folder is made if missing.
std::filesystem::path enterPictureHome() {
  const std::filesystem::path home =
      pictureHome(localPath(QCoreApplication::applicationDirPath()), config::kInstalledBinDirectory,
                  localPath(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)), takesNewFolders);
  // Neither step reports: a folder that cannot be made shows up as download all's folder message.
  std::error_code unchanged;
  std::filesystem::create_directories(home, unchanged);
  std::filesystem::current_path(home, unchanged);
  return home;
}

}  // namespace

int startUp(int argc, char** argv) {
  QApplication application(argc, argv);
  // Ties the window to the installed launcher and its icon (the Wayland app id, KDE on X11).
  QGuiApplication::setDesktopFileName(QString::fromUtf8(config::kApplicationId));

  const std::filesystem::path home = enterPictureHome();

  // The context exists before the release is registered, so it is still there when it runs.
  programPostContext();
  std::atexit(releaseProgramPostContext);

  // Off the window's thread: the certificates are read while the window and its usage message come
  // up, not in the middle of the first analysis, which would freeze the window that long.
  const std::jthread trustLoader([] { loadTrustAhead(transferSettings().extraCaFile); });

  QtDesktop desktop;
  MainWindow window(config::kForumHost, home, programPostContext(), desktop);
  window.start();
  return QApplication::exec();
}

}  // namespace postpics
