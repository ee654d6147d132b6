// A copy of the program that does what a user does with a post: Analyse, then download all, for
// the tests that kill it on its way. The forum's own time-outs and waits, but for the connect and
// the waits between tries; its test CA trusted.
// Arguments: the post's address, the forum host, the picture home, the CA file, and "unnamed" or
// "named" for the kind of temporary file its saves use.

#include <chrono>
#include <string_view>

#include "actions/download_all.h"
#include "actions/download_all_child.h"
#include "actions/failing_file_system.h"
#include "analysis/analyse_post.h"
#include "web/transfer_settings.h"
#include "window/memory_window.h"

int main(int argc, char** argv) {
  using namespace postpics;
  if (argc != 6) return 2;
  TransferSettings settings = transferSettings();
  settings.connectTimeoutSeconds = 1;
  settings.extraCaFile = argv[4];
  settings.retry.firstWait = std::chrono::milliseconds(1);
  setTransferSettingsForTesting(settings);

  MemoryWindow window;
  window.setEditText(argv[1]);
  PostContext post;
  CommandContext context{window, post, argv[2]};
  analysePost(context);
  const bool named = std::string_view(argv[5]) == fixtures::kNamedTemporaries;
  fixtures::FailingFileSystem fileSystem(fixtures::FailingFileSystem::Step::None,
                                         named ? fixtures::Temporaries::Named : fixtures::Temporaries::Unnamed);
  downloadAll(context, fileSystem, argv[3]);
  return 0;
}
