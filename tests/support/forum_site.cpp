/*
 * Builds a forum of posts on a ForumServer. Publishing a post registers its thread page and one
 * path per picture. One album path, registered in the constructor, lists every post's pictures in
 * pages. Posts are fixed at publish time and shared through shared_ptr with their handlers. The
 * album handler finds the post by tid under the mutex and picks the page from pic_id.
 */
#include "support/forum_site.h"

#include <algorithm>

#include "support/forum_pages.h"
#include "support/forum_pictures.h"

namespace postpics::testsupport {
namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr const char* kHtmlType = "text/html; charset=utf-8";
// What a busy forum puts where JSON belongs.
constexpr const char* kBusyPage = "<html><head><title>502 Bad Gateway</title></head><body>busy</body></html>";

Reply encodedAnswer(const PostScenario& post, const std::string& json) {
  switch (post.encoding) {
    case AlbumEncoding::Json: return Reply::text(json, kJsonType);
    case AlbumEncoding::PercentEncoded: return Reply::text(percentEncoded(json, false));
    case AlbumEncoding::PercentEncodedLowerCase: return Reply::text(percentEncoded(json, true));
  }
  return Reply::serverError();
}

Reply withEnding(Reply reply, Reply::Ending ending) {
  reply.ending = ending;
  return reply;
}

// The album answer for pictures [first, end) of post, or the scenario's fault in its place.
Reply albumPage(const PublishedPost& post, std::size_t first, std::size_t end) {
  const PostScenario& scenario = post.scenario;
  // Requires first <= end <= pictureIds.size(), which answerAlbum keeps.
  const std::vector<std::string> ids(post.pictureIds.begin() + first, post.pictureIds.begin() + end);
  std::vector<std::string> urls;
  for (std::size_t i = first; i < end; ++i) urls.push_back(scenario.addressPrefix + post.pictureAddresses[i]);
  // A fault applies only to the page starting at albumFaultAfterPicture; 0 hits the first page,
  // and the post's other pages answer normally.
  const bool faulty = scenario.albumFault != AlbumFault::None &&
                      first == static_cast<std::size_t>(scenario.albumFaultAfterPicture);
  if (!faulty) return encodedAnswer(scenario, albumAnswer(scenario, ids, urls, true));
  switch (scenario.albumFault) {
    case AlbumFault::EmptyImages: return encodedAnswer(scenario, albumAnswer(scenario, {}, {}, true));
    case AlbumFault::MissingImages: return encodedAnswer(scenario, albumAnswer(scenario, {}, {}, false));
    case AlbumFault::NotJson: return Reply::text(kBusyPage, kHtmlType);
    case AlbumFault::NotFound: return Reply::notFound();
    case AlbumFault::CutBody:
      return withEnding(encodedAnswer(scenario, albumAnswer(scenario, ids, urls, true)), Reply::Ending::CutMidBody);
    case AlbumFault::ServerError:
    // ServerError falls through to the 500 below.
    case AlbumFault::None: break;
  }
  return Reply::serverError();
}

Reply pictureReply(const PublishedPost& post, int number) {
  const auto chosen = post.scenario.pictureAnswers.find(number);
  // Pictures without an entry in pictureAnswers are served normally.
  const PictureAnswer answer = chosen == post.scenario.pictureAnswers.end() ? PictureAnswer::Picture : chosen->second;
  const std::string type = "image/jpeg";
  switch (answer) {
    case PictureAnswer::Picture: return Reply::text(post.pictureBody(number), type);
    case PictureAnswer::Empty: return Reply::text("", type);
    case PictureAnswer::NotFound: return Reply::notFound();
    case PictureAnswer::CutBody: return withEnding(Reply::text(post.pictureBody(number), type), Reply::Ending::CutMidBody);
    case PictureAnswer::Stall: return withEnding(Reply::text(post.pictureBody(number), type), Reply::Ending::StallAfterHeaders);
    case PictureAnswer::ServerError: break;
  }
  return Reply::serverError();
}

}  // namespace

// number counts from 1 and indexes pictureIds; at() throws for a number outside the post, which
// the server turns into a 500.
std::string PublishedPost::pictureBody(int number) const {
  return pictureBytes(pictureIds.at(static_cast<std::size_t>(number - 1)), scenario.pictureSize);
}

ForumSite::ForumSite(ServerOptions options) : server_(std::move(options)) {
  server_.handle(std::string(kAlbumPath), [this](const RecordedRequest& request) { return answerAlbum(request); });
}

PublishedPost ForumSite::publish(PostScenario scenario) {
  auto post = std::make_shared<PublishedPost>();
  post->pageUrl = "http://" + host() + "/p/" + scenario.threadId;
  // Without explicit numbers the post has pictures 1 to pictureCount; otherwise pictureCount is
  // reset to the length of the list given.
  if (scenario.pictureNumbers.empty()) {
    for (int number = 1; number <= scenario.pictureCount; ++number) scenario.pictureNumbers.push_back(number);
  }
  scenario.pictureCount = static_cast<int>(scenario.pictureNumbers.size());
  for (const int number : scenario.pictureNumbers) {
    post->pictureIds.push_back(pictureId(scenario.threadId, number));
    post->pictureAddresses.push_back(pictureAddress(host(), post->pictureIds.back()));
  }
  const std::string page = scenario.pageText.value_or(postPage(host(), scenario));
  post->scenario = std::move(scenario);
  const std::shared_ptr<const PublishedPost> published = post;

  server_.handle("/p/" + published->scenario.threadId,
                 [page](const RecordedRequest&) { return Reply::text(page, kHtmlType); });
  // Handlers are keyed by position, so number is 1 for the first listed picture even when
  // pictureNumbers starts elsewhere; pictureAnswers and pictureBody use the same position.
  for (int number = 1; number <= published->scenario.pictureCount; ++number) {
    server_.handle(picturePath(host(), published->pictureIds[static_cast<std::size_t>(number - 1)]),
                   [published, number](const RecordedRequest&) { return pictureReply(*published, number); });
  }
  std::lock_guard lock(mutex_);
  // Republishing a thread id drops the earlier post, so postOf finds only the newest.
  std::erase_if(posts_, [&](const auto& earlier) { return earlier->scenario.threadId == published->scenario.threadId; });
  posts_.push_back(published);
  return *published;
}

std::vector<RecordedRequest> ForumSite::albumRequests() const { return server_.requestsTo(kAlbumPath); }

std::shared_ptr<const PublishedPost> ForumSite::postOf(const std::string& threadId) const {
  std::lock_guard lock(mutex_);
  const auto found = std::find_if(posts_.begin(), posts_.end(),
                                  [&](const auto& post) { return post->scenario.threadId == threadId; });
  return found == posts_.end() ? nullptr : *found;
}

Reply ForumSite::answerAlbum(const RecordedRequest& request) const {
  // Both tid and the percent-decoded word must match a published post; otherwise the answer is the
  // unknown-thread JSON.
  const auto post = postOf(request.queryValue("tid"));
  if (!post || percentDecoded(request.queryValue("word")) != post->scenario.forumName) {
    return Reply::text(unknownThreadAnswer(), kJsonType);
  }
  const PostScenario& scenario = post->scenario;
  const std::vector<std::string>& ids = post->pictureIds;
  const std::string after = request.queryValue("pic_id");
  // pic_id 0 starts at the first picture; any other value starts after the picture with that id.
  // Example: with ids a to e, pic_id b gives first 2; an unknown or missing pic_id gives 6, past
  // the end.
  const std::size_t first =
      after == "0" ? 0 : static_cast<std::size_t>(std::find(ids.begin(), ids.end(), after) - ids.begin()) + 1;
  if (first > ids.size()) return albumPage(*post, ids.size(), ids.size());
  // With endlessLastPicture, asking after the last picture returns that picture again instead of
  // an empty page.
  if (first == ids.size() && scenario.endlessLastPicture && !ids.empty()) return albumPage(*post, first - 1, first);
  // The first page may use its own firstPageSize. Example: pageSize 2 and first 2 of five pictures
  // give end min(5, 4) = 4, the third and fourth pictures.
  const int size = first == 0 && scenario.firstPageSize > 0 ? scenario.firstPageSize : scenario.pageSize;
  return albumPage(*post, first, std::min(ids.size(), first + static_cast<std::size_t>(size)));
}

}  // namespace postpics::testsupport
