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
#include "window/window_texts.h"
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

// Decided once: every picture folder of this run goes into the folder chosen here. Nothing is
// made yet; the first download all makes what it needs. Relative paths resolve beside the
// program, as it was always meant to be started from there.
PictureHome findPictureHome() {
  const std::filesystem::path programDirectory = localPath(QCoreApplication::applicationDirPath());
  std::error_code unchanged;
  std::filesystem::current_path(programDirectory, unchanged);
  const char* home = std::getenv("HOME");
  return pictureHome(
      programDirectory, isInstalled(programDirectory, config::kApplicationId),
      picturesFolder(localPath(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).string(),
                     home == nullptr ? "" : home),
      takesNewFolders);
}

}  // namespace

void startUp(int argc, char** argv) {
  QApplication application(argc, argv);
  // Ties the window to the installed launcher and its icon (the Wayland app id, KDE on X11).
  QGuiApplication::setDesktopFileName(QString::fromUtf8(config::kApplicationId));

  const PictureHome home = findPictureHome();

  // The context exists before the release is registered, so it is still there when it runs.
  programPostContext();
  std::at_quick_exit(releaseProgramPostContext);

  // Off the window's thread: the certificates are read while the window and its usage message come
  // up, not in the middle of the first analysis, which would freeze the window that long.
  std::jthread trustLoader([] { loadTrustAhead(transferSettings().extraCaFile); });

  QtDesktop desktop;
  MainWindow window(config::kForumHost, home.folder, programPostContext(), desktop);
  window.start();
  if (const Text notice = pictureHomeNotice(home); !notice.empty()) {
    const bool canSave = home.notice != PictureHome::Notice::CannotSave;
    window.messageBox(notice, canSave ? MessageIcon::Information : MessageIcon::Error);
  }
  const int status = QApplication::exec();
  // The window is closed and nothing is kept, so the run ends here with the release registered
  // above; Qt and the window system's connection are left to the system to take down. Taking them
  // down ourselves can hang on Wayland: Qt's event thread may wait for a read that the main thread
  // abandoned, and the process would stay on with no window. Qt's own objects are not destroyed
  // either (a plain exit would run the destructors of its statics under a live application), so
  // the sanitizers' leak check, which would only find those, has no part in this end.
  trustLoader.join();
  std::quick_exit(status);
}

}  // namespace postpics
