// A copy of the program that does nothing but download all, for the tests that kill it on its way:
// one row, saved into <picture home>/<kKilledPostCaption>/, with temporary files as the file system
// offers them or with named ones.
// Arguments: the picture's address, the picture home, "unnamed" or "named".

#include <string_view>

#include "actions/download_all.h"
#include "download_all_child.h"
#include "failing_file_system.h"
#include "window/memory_window.h"
#include "window/picture_list.h"

int main(int argc, char** argv) {
  using namespace postpics;
  if (argc != 4) return 2;
  MemoryWindow window;
  window.setCaption(fixtures::kKilledPostCaption);
  window.setCellText(window.appendRow("1"), kAddressColumn, argv[1]);
  PostContext post;
  CommandContext context{window, post, ""};
  const bool named = std::string_view(argv[3]) == fixtures::kNamedTemporaries;
  fixtures::FailingFileSystem fileSystem(fixtures::FailingFileSystem::Step::None,
                                         named ? fixtures::Temporaries::Named : fixtures::Temporaries::Unnamed);
  downloadAll(context, fileSystem, argv[2]);
  return 0;
}
