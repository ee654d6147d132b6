// Download all against a picture host that cuts every first answer half-way and then gets the
// rest wrong, each picture in another way: every row is √ with the picture byte for byte in its
// file, or × with no file at all. A file that is not the picture is never marked √.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "actions/download_all.h"
#include "actions/file_system.h"
#include "scratch_files.h"
#include "support/forum_server.h"
#include "support/status_marks.h"
#include "web/transfer_settings.h"
#include "window/memory_window.h"

namespace postpics {
namespace {

using testsupport::CutPoint;
using testsupport::kFailed;
using testsupport::kSaved;
using testsupport::Fault;
using testsupport::ForumServer;
using testsupport::RecordedRequest;
using testsupport::Reply;
using testsupport::Versioning;


struct Host {
  const char* name;
  Versioning versioning;
  int versionSaved;  // the version whose bytes the file must hold; 0: no file, ×
};

TEST(WrongResumeDownload, EachRowIsThePictureExactOrNoFileAndACross) {
  const TransferSettings original = transferSettings();
  TransferSettings quick = original;
  quick.extraCaFile = ForumServer::caFile();
  quick.retry.firstWait = std::chrono::milliseconds(2);
  setTransferSettingsForTesting(quick);

  constexpr Versioning kHonest{.strongEtag = true, .honourRanges = true};
  auto with = [kHonest](auto change) {
    Versioning versioning = kHonest;
    change(versioning);
    return versioning;
  };
  const Host hosts[] = {
      {"a proper 206 for the rest", kHonest, 1},
      {"every 206 capped at 200 bytes", with([](Versioning& v) { v.partCap = 200; }), 1},
      {"replaced, If-Range ignored", with([](Versioning& v) { v.replacedAfter = 1, v.ignoreIfRange = true; }), 2},
      {"an unasked 206 of 600 bytes", with([](Versioning& v) { v.unaskedPart = 600; }), 0},
      {"a 206 starting 100 bytes early", with([](Versioning& v) { v.partStartsEarlier = 100; }), 1},
  };
  ForumServer forum;
  MemoryWindow window;
  window.setCaption("wrong resumes");
  std::vector<std::string> firstVersions;
  for (std::size_t i = 0; i < std::size(hosts); ++i) {
    // 40 characters of id and an extension, as the forum's picture addresses end.
    const std::string path = "/forum/item/" + std::string(39, 'a') + std::to_string(i) + ".jpg";
    std::string bytes(3000, '\0');
    for (std::size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<char>(b * 7 + i);
    firstVersions.push_back(bytes);
    forum.handle(path, [bytes](const RecordedRequest&) { return Reply::text(bytes, "image/jpeg"); });
    forum.version(path, hosts[i].versioning);
    forum.failNext(path, Fault::reset(CutPoint::MidBody));
    window.setCellText(window.appendRow(std::to_string(i + 1)), 1, forum.httpsUrl(path));
  }
  fixtures::ScratchDirectory program;
  PostContext post;
  CommandContext context{window, post, forum.host()};
  FileSystem fileSystem;

  // Four rows go at a time: each host below is judged with others in flight beside it.
  downloadAll(context, fileSystem, program.path());

  const std::filesystem::path folder = program.path() / "wrong resumes";
  for (std::size_t i = 0; i < std::size(hosts); ++i) {
    const Host& host = hosts[i];
    const std::filesystem::path file = folder / ("0" + std::to_string(i + 1) + "_" + std::string(39, 'a') +
                                                 std::to_string(i) + ".jpg");
    EXPECT_EQ(window.cellText(static_cast<int>(i), 2), host.versionSaved > 0 ? kSaved : kFailed) << host.name;
    EXPECT_EQ(std::filesystem::exists(file), host.versionSaved > 0) << host.name;
    if (host.versionSaved == 0) continue;
    const std::string expected = testsupport::bodyOfVersion(firstVersions[i], host.versionSaved);
    EXPECT_TRUE(fixtures::readFile(file) == expected) << host.name << ": " << fixtures::readFile(file).size() << " bytes";
  }
  setTransferSettingsForTesting(original);
}

}  // namespace
}  // namespace postpics
