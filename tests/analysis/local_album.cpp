/*
 * Supplies the local album server and the values the listing tests compare with. These include
 * picture ids and urls built from a number, the album JSON answer for a list of urls, the
 * shortened addresses the window lists, and readers for the number and address columns of a
 * window's rows. LocalAlbumTest sends every album request to one handler. That handler first waits
 * for the clock to pass the request's stamp, then answers with the reply set for the request's
 * pic_id, else the fallback reply, else a 404. The handler reads pages_ and anyOtherPage_ on each
 * request, so answers must be set before the listing asks for them.
 */
#include "local_album.h"

#include <charconv>
#include <cstdio>
#include <thread>

#include "local_transfers.h"

namespace postpics::testing {
namespace {

// Content type of the JSON replies that answerPage and answerAnyOtherPage build from a body.
constexpr const char* kJsonType = "application/json";

// Returns once the clock reads past the time stamp the request carries, so that a stamp taken
// afresh for the next request differs from this one however fast the machine runs. That is a
// millisecond at most; a clock set back meanwhile gives up after far longer, and the listing test
// then sees equal stamps.
void answerOnceTheClockHasPassedTheStamp(const testsupport::RecordedRequest& request) {
  const std::string stamp = request.queryValue("_");
  long long millis = 0;
  // A missing or non-numeric stamp leaves nothing to wait for, so the answer goes out at once.
  if (std::from_chars(stamp.data(), stamp.data() + stamp.size(), millis).ec != std::errc()) return;
  // 100 000 sleeps of at least 100 microseconds each put the give-up point at ten seconds or more.
  constexpr int kMostLooks = 100'000;
  for (int look = 0; look < kMostLooks && nowMillis() <= millis; ++look) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

}  // namespace

std::string pictureId(int number) {
  // Six letters plus 34 zero-padded digits make 40 characters, and the 41st byte holds the
  // terminating NUL. For example, pictureId(7) ends in 33 zeros and a 7.
  char digits[41];
  std::snprintf(digits, sizeof digits, "c0ffee%034d", number);
  return digits;
}

std::string pictureUrl(int number) {
  return "https://tiebapic.example.com/safecheck?src=https://pic.example.com/forum/pic/item/" + pictureId(number) +
         ".jpg";
}

std::string listedAddress(const std::string& url) { return url.size() <= 83 ? url : url.substr(url.size() - 83); }

// Urls become image objects joined by commas, and an empty list gives "images":[]. The total
// member appears only when total holds a value.
std::string albumAnswer(const std::vector<std::string>& urls, std::optional<int> total) {
  std::string images;
  for (const std::string& url : urls) {
    images += (images.empty() ? "" : ",") + std::string("{\"pic_type\":0,\"url\":\"") + url + "\"}";
  }
  const std::string totalMember = total ? "\"total\":" + std::to_string(*total) + "," : "";
  return "{\"no\":0,\"error\":\"success\",\"data\":{" + totalMember + "\"images\":[" + images + "]}}";
}

// Inclusive at both ends; a first greater than last gives an empty list.
std::vector<std::string> pictureUrls(int first, int last) {
  std::vector<std::string> urls;
  for (int number = first; number <= last; ++number) urls.push_back(pictureUrl(number));
  return urls;
}

std::vector<std::string> listedAddresses(const std::vector<std::string>& urls) {
  std::vector<std::string> addresses;
  for (const std::string& url : urls) addresses.push_back(listedAddress(url));
  return addresses;
}

std::vector<std::string> numbersFromOneTo(int last) {
  std::vector<std::string> numbers;
  for (int number = 1; number <= last; ++number) numbers.push_back(std::to_string(number));
  return numbers;
}

long long nowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

LocalAlbumTest::LocalAlbumTest() {
  useLocalForumTransfers();
  server.handle(kAlbumPath, [this](const testsupport::RecordedRequest& request) {
    answerOnceTheClockHasPassedTheStamp(request);
    const auto page = pages_.find(request.queryValue("pic_id"));
    if (page != pages_.end()) return page->second;
    return anyOtherPage_.value_or(testsupport::Reply::notFound());
  });
}

void LocalAlbumTest::answerPage(const std::string& pictureId, std::string body) {
  answerPage(pictureId, testsupport::Reply::text(std::move(body), kJsonType));
}

void LocalAlbumTest::answerPage(const std::string& pictureId, testsupport::Reply reply) {
  // insert_or_assign lets a later call for the same pic_id replace the earlier reply.
  pages_.insert_or_assign(pictureId, std::move(reply));
}

void LocalAlbumTest::answerAnyOtherPage(std::string body) {
  // A second call replaces the fallback; unlike answerPage, this one can only be a JSON text
  // reply.
  anyOtherPage_ = testsupport::Reply::text(std::move(body), kJsonType);
}

std::vector<testsupport::RecordedRequest> LocalAlbumTest::albumRequests() const {
  return server.requestsTo(kAlbumPath);
}

// One id per recorded request, duplicates kept, so each retry of a page counts once.
std::vector<std::string> LocalAlbumTest::requestedPictureIds() const {
  std::vector<std::string> ids;
  for (const testsupport::RecordedRequest& request : albumRequests()) ids.push_back(request.queryValue("pic_id"));
  return ids;
}

// Column 0 holds the row's number, so every row needs at least one cell.
std::vector<std::string> rowNumbers(const MemoryWindow& window) {
  std::vector<std::string> numbers;
  for (const MemoryWindow::Row& row : window.rows()) numbers.push_back(row[0]);
  return numbers;
}

// Column 1 holds the listed address, so every row needs at least two cells.
std::vector<std::string> rowAddresses(const MemoryWindow& window) {
  std::vector<std::string> addresses;
  for (const MemoryWindow::Row& row : window.rows()) addresses.push_back(row[1]);
  return addresses;
}

}  // namespace postpics::testing
