#include "app/start_up.h"

#include <QApplication>
#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/desktop_seam.h"
#include "app/main_window.h"
#include "app/post_context.h"
#include "config/build_config.h"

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

}  // namespace

int startUp(int argc, char** argv) {
  QApplication application(argc, argv);

  // Pictures are saved beside the program, and relative paths must find them there.
  const std::filesystem::path programDirectory =
      QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
  std::error_code unchanged;
  std::filesystem::current_path(programDirectory, unchanged);

  // The context exists before the release is registered, so it is still there when it runs.
  programPostContext();
  std::atexit(releaseProgramPostContext);

  QtDesktop desktop;
  MainWindow window(config::kForumHost, programDirectory, programPostContext(), desktop);
  window.start();
  return QApplication::exec();
}

}  // namespace postpics
