/*
 * Builds a null-terminated argv that points into the words vector it owns, sends descriptors 1 and
 * 2 to /dev/null, and starts the program through posix_spawnp with the current environment.
 */
#include "support/quiet_process.h"

#include <fcntl.h>
#include <spawn.h>

extern char** environ;

namespace postpics::testsupport {

pid_t startQuietly(std::vector<std::string> words) {
  std::vector<char*> argv;
  // words is taken by value, so these data() pointers stay valid through the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : 0;
}

}  // namespace postpics::testsupport
