#pragma once
// The window bound to the real commands, over a post of five pictures on the local forum whose
// answers a test can hold back at a gate: the program waits on a request while the test acts.

#include <gtest/gtest.h>

#include <QLabel>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "actions/scratch_files.h"
#include "answer_gate.h"
#include "local_post.h"
#include "support/status_marks.h"
#include "window_under_test.h"

namespace postpics::testing {

using testsupport::kFailed;
using testsupport::kSaved;
using testsupport::kUnmarked;

class HeldForumTest : public ::testing::Test {
 protected:
  static constexpr int kPictures = 5;

  // Held answers go first, so the server's threads are free to end when it stops.
  ~HeldForumTest() override { gate.openForGood(); }

  // From now on path is answered by reply; the first request of path that holds() picks waits at
  // the gate, under the name path, until the test lets it go.
  void answerHoldingFirst(const std::string& path, std::function<bool(const testsupport::RecordedRequest&)> holds,
                          std::function<testsupport::Reply(const testsupport::RecordedRequest&)> reply) {
    // The server calls a copy of the handler for each request: what was held is shared.
    const auto held = std::make_shared<std::atomic<bool>>(false);
    server.handle(path, [this, path, holds, reply, held](const testsupport::RecordedRequest& request) {
      if (holds(request) && !held->exchange(true)) gate.hold(path);
      return reply(request);
    });
  }

  void analyse() { ui.analyseButton().click(); }
  // Through the list's menu, as the user starts it; returns once the command has.
  void chooseFromMenu(const QString& item) {
    ui.desktop.menuChoice = item;
    ui.click(Qt::RightButton, ui.rowPoint(0));
  }

  std::vector<Text> marks() const { return testsupport::statusMarks(ui.window); }
  // The pictures whose file holds exactly their bytes, by number; and how many files there are.
  std::set<int> savedPictures() const {
    std::set<int> saved;
    for (int number = 1; number <= kPictures; ++number) {
      const auto file = folder() / ("0" + std::to_string(number) + "_" + LocalPost::pictureId(number) + ".jpg");
      if (std::filesystem::exists(file) && fixtures::readFile(file) == LocalPost::pictureBytes(number)) {
        saved.insert(number);
      }
    }
    return saved;
  }
  int filesInFolder() const {
    if (!std::filesystem::exists(folder())) return 0;
    const auto entries = std::filesystem::directory_iterator(folder());
    return static_cast<int>(std::distance(begin(entries), end(entries)));
  }
  QString statusLine() const { return ui.window.findChild<QLabel*>(QStringLiteral(u"状态行"))->text(); }
  // The picture numbers the forum was asked for, in order.
  std::vector<int> picturesRequested() const {
    std::vector<int> numbers;
    for (const auto& request : server.requests()) {
      for (int number = 1; number <= kPictures; ++number) {
        if (request.path == post.picturePath(number)) numbers.push_back(number);
      }
    }
    return numbers;
  }
  // Whether the controls are free and the button is the Analyse button again.
  bool controlsFree() const {
    return ui.list().isEnabled() && ui.postAddress().isEnabled() && ui.analyseButton().isEnabled() &&
           ui.analyseButton().text() == QStringLiteral(u"分析");
  }

  std::filesystem::path folder() const { return programDirectory.path() / "测试帖子_百度贴吧"; }

  AnswerGate gate;
  testsupport::ForumServer server;
  LocalPost post{server, kPictures};
  fixtures::ScratchDirectory programDirectory;
  // One picture after another: a picture the forum holds is then the only one in flight, and
  // the rows after it wait their turn.
  WindowUnderTest ui{server.host(), programDirectory.path(), DownloadPace{.picturesInFlight = 1}};
};

}  // namespace postpics::testing
