#pragma once
// The program's real main window, shown (offscreen in the benchmark), driven as a user would
// drive it: an address typed and "分析" pressed, the list's menu answered with "下载全部". Every
// command runs to its end before the call returns, turning the window's event loop itself.

#include <QApplication>

#include <filesystem>
#include <string>

#include "app/main_window.h"
#include "window/post_context.h"
#include "bench/answering_desktop.h"

namespace postpics::bench {

class DrivenWindow {
 public:
  // Needs the QApplication of the caller.
  DrivenWindow(const std::string& forumHost, const std::filesystem::path& programDirectory);

  MainWindow& window() { return window_; }
  PostContext& post() { return post_; }

  void analyse(const std::string& postAddress);
  void downloadAll();

 private:
  PostContext post_;
  AnsweringDesktop desktop_;
  MainWindow window_;
};

}  // namespace postpics::bench
