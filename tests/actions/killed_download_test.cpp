// A copy of the program killed while a picture arrives, as a crash or a shutdown ends it: nothing of
// the picture may last in the folder, once the next download all has run at the latest.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "actions/download_all.h"
#include "download_all_child.h"
#include "failing_file_system.h"
#include "open_files.h"
#include "scratch_files.h"
#include "support/forum_server.h"
#include "window/memory_window.h"

extern char** environ;

namespace postpics {
namespace {

using namespace fixtures;
using testsupport::Reply;

// Far beyond the time a child needs to start and take its first bytes, even on a busy machine.
constexpr std::chrono::seconds kChildStartDeadline{60};
constexpr std::chrono::milliseconds kLookAgainAfter{10};

// A picture that takes minutes to arrive: the child is surely killed in the middle of it.
Reply drippingPicture() {
  Reply reply = Reply::text(std::string(1000, 'p'), "image/jpeg");
  reply.ending = Reply::Ending::Drip;
  return reply;
}

class Child {
 public:
  explicit Child(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), DOWNLOAD_ALL_CHILD);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
  }
  ~Child() { kill(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  std::string process() const { return std::to_string(pid_); }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
};

// Waits until the child holds a file in folder with bytes in it; that file's /proc path, or an
// empty one when none came within the deadline.
std::filesystem::path pictureInProgress(const Child& child, const std::filesystem::path& folder) {
  const auto deadline = std::chrono::steady_clock::now() + kChildStartDeadline;
  while (std::chrono::steady_clock::now() < deadline) {
    for (const std::filesystem::path& held : filesHeldOpenIn(child.process(), folder)) {
      std::error_code error;
      if (std::filesystem::file_size(held, error) > 0 && !error) return held;
    }
    std::this_thread::sleep_for(kLookAgainAfter);
  }
  return {};
}

bool offersUnnamedFiles(const std::filesystem::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (descriptor < 0) return false;
  ::close(descriptor);
  return true;
}

struct KillCase {
  const char* name;
  const char* temporaries;  // the child's third argument
  std::size_t leftAfterKill;  // files in the folder before the next download all
};
void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

class KilledDownloadTest : public ::testing::TestWithParam<KillCase> {
 protected:
  // Download all as the next start of the program runs it, on a list still empty.
  void nextDownloadAll() {
    MemoryWindow window;
    window.setCaption(kKilledPostCaption);
    PostContext post;
    CommandContext context{window, post, forum.host()};
    FileSystem fileSystem;
    downloadAll(context, fileSystem, root.path());
  }

  ScratchDirectory root;
  std::filesystem::path folder = root.path() / kKilledPostCaption;
  testsupport::ForumServer forum;
};

TEST_P(KilledDownloadTest, LeavesNoFileOnceTheNextDownloadAllHasRun) {
  if (!offersUnnamedFiles(root.path()) && GetParam().leftAfterKill == 0) {
    GTEST_SKIP() << "the scratch folder's file system offers no files without a name";
  }
  const std::string path = "/forum/item/" + std::string(40, 'k') + ".jpg";
  forum.handle(path, [](const auto&) { return drippingPicture(); });
  Child child({forum.httpUrl(path), root.path().string(), GetParam().temporaries});
  ASSERT_TRUE(child.started());

  const std::filesystem::path inProgress = pictureInProgress(child, folder);
  ASSERT_FALSE(inProgress.empty()) << "the child never began to save the picture";
  EXPECT_EQ(entriesBelow(folder).size(), GetParam().leftAfterKill) << "while the picture arrives";
  nextDownloadAll();
  EXPECT_EQ(entriesBelow(folder).size(), GetParam().leftAfterKill) << "a running copy's file is kept";
  child.kill();

  EXPECT_EQ(entriesBelow(folder).size(), GetParam().leftAfterKill) << "once killed";
  nextDownloadAll();
  EXPECT_TRUE(entriesBelow(folder).empty());
}

INSTANTIATE_TEST_SUITE_P(Temporaries, KilledDownloadTest,
                         ::testing::Values(KillCase{"WithoutAName", kUnnamedTemporaries, 0},
                                           KillCase{"UnderAHiddenName", kNamedTemporaries, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace postpics
