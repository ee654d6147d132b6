// postpics-forum: the local forum with one sample post, for the offline demo and the benchmarks.
// Prints "host 127.0.0.1:<port>", "ca <CA file>" and "post <page address>", one line each, then
// serves until SIGTERM or SIGINT, or until a piped or terminal stdin is closed.

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "support/forum_site.h"

namespace {

using postpics::testsupport::ForumServer;
using postpics::testsupport::ForumSite;
using postpics::testsupport::keptServerCertificate;
using postpics::testsupport::PostScenario;
using postpics::testsupport::ServerOptions;

constexpr const char* kUsage =
    "usage: postpics-forum [--port N] [--ca-dir DIR] [--thread ID] [--pictures N] [--picture-size BYTES]\n"
    "  --port N              listen on 127.0.0.1:N instead of a free port\n"
    "  --ca-dir DIR          keep the CA and server certificate in DIR (reused while valid)\n"
    "  --thread ID           thread id of the sample post (default 8100000001)\n"
    "  --pictures N          pictures in the sample post (default 36)\n"
    "  --picture-size BYTES  size of each picture (default 102400)\n"
    "Runs until SIGTERM or SIGINT, or until stdin closes when it is a pipe or a terminal.\n";

struct Options {
  int port = 0;
  std::string caDir;
  PostScenario post{.pictureCount = 36};
  long long pictureSize = 100 * 1024;
};

bool parseNumber(std::string_view text, auto& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size() && number >= 0;
}

bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (i + 1 >= argc) return false;
    const std::string_view value = argv[++i];
    const bool parsed = name == "--port"           ? parseNumber(value, options.port) && options.port <= 65535
                        : name == "--pictures"     ? parseNumber(value, options.post.pictureCount)
                        : name == "--picture-size" ? parseNumber(value, options.pictureSize)
                        : name == "--ca-dir"       ? (options.caDir = value, !value.empty())
                        : name == "--thread"       ? (options.post.threadId = value, !value.empty())
                                                   : false;
    if (!parsed) return false;
  }
  return true;
}

// A pipe, socket or terminal on stdin is a parent that can tell us to stop by closing it;
// /dev/null or a file (a shell's background job) would end the forum at once.
bool stdinCanClose() {
  struct stat status {};
  return fstat(STDIN_FILENO, &status) == 0 &&
         (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode) || isatty(STDIN_FILENO));
}

// Returns when SIGTERM or SIGINT arrives, or stdin reaches its end.
void waitForStop(int signals) {
  const bool watchStdin = stdinCanClose();
  pollfd watched[2] = {{signals, POLLIN, 0}, {watchStdin ? STDIN_FILENO : -1, POLLIN, 0}};
  for (;;) {
    if (poll(watched, 2, -1) < 0) continue;
    if (watched[0].revents != 0) return;
    if (watched[1].revents != 0) {
      char dropped[256];
      if (read(STDIN_FILENO, dropped, sizeof dropped) <= 0) return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Blocked before any thread starts, so only the signalfd below ever sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  const int signals = signalfd(-1, &stopSignals, SFD_CLOEXEC);

  try {
    ServerOptions serverOptions{.port = options.port};
    if (!options.caDir.empty()) serverOptions.certificate = keptServerCertificate(options.caDir);
    const std::string caFile = serverOptions.certificate ? serverOptions.certificate->caFile : ForumServer::caFile();
    ForumSite site(serverOptions);
    options.post.pictureSize = static_cast<std::size_t>(options.pictureSize);
    const auto post = site.publish(options.post);
    std::printf("host %s\nca %s\npost %s\n", site.host().c_str(), caFile.c_str(), post.pageUrl.c_str());
    std::fflush(stdout);
    waitForStop(signals);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "postpics-forum: %s\n", error.what());
    return 1;
  }
  return 0;
}
