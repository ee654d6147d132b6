#include "web/curl_transfer.h"

#include <string>
#include <string_view>

#include "web/connection_failure.h"
#include "web/connection_pool.h"
#include "web/header_lines.h"
#include "web/response_collector.h"
#include "web/tls_trust.h"
#include "web/transfer_settings.h"
#include "web/url_parts.h"

namespace postpics {
namespace {

constexpr int kHighestPort = 65535;
constexpr char kWebProtocols[] = "http,https";

bool curlReady() {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return initialised;
}

bool isHostName(const Text& host) {
  CURLU* url = curl_url();
  const bool valid = url != nullptr && curl_url_set(url, CURLUPART_HOST, host.c_str(), 0) == CURLUE_OK;
  curl_url_cleanup(url);
  return valid;
}

std::optional<std::string> requestUrl(const TransferTarget& target) {
  if (target.port < 1 || target.port > kHighestPort || !isHostName(target.host)) return std::nullopt;
  return std::string(target.secure ? "https://" : "http://") + target.host + ":" + std::to_string(target.port) +
         escapeControlBytes(target.path, true);  // a space as %20, as it always has
}

std::size_t onHeaderLine(char* data, std::size_t size, std::size_t count, void* collector) {
  const bool taken = static_cast<ResponseCollector*>(collector)->takeHeaderLine(std::string_view(data, size * count));
  return taken ? size * count : 0;  // anything short of the whole line ends the transfer
}

std::size_t onBodyChunk(char* data, std::size_t size, std::size_t count, void* collector) {
  const bool taken = static_cast<ResponseCollector*>(collector)->takeBodyChunk(std::string_view(data, size * count));
  return taken ? size * count : 0;  // anything short of the whole chunk ends the transfer
}

int onNewSocket(void* collector, curl_socket_t, curlsocktype) {
  static_cast<ResponseCollector*>(collector)->countNewSocket();
  return CURL_SOCKOPT_OK;
}

// Applies options one by one and remembers whether libcurl took all of them.
class Options {
 public:
  explicit Options(CURL* handle) : handle_(handle) {}
  template <typename Value>
  void set(CURLoption option, Value value) {
    if (curl_easy_setopt(handle_, option, value) != CURLE_OK) allTaken_ = false;
  }
  void require(bool taken) { allTaken_ = allTaken_ && taken; }
  bool allTaken() const { return allTaken_; }

 private:
  CURL* handle_;
  bool allTaken_ = true;
};

}  // namespace

// The header lines as libcurl takes them. A line break of any kind ends a line, so no value can
// smuggle in a line of its own; empty lines would end the header block early and are left out.
class HeaderLines {
 public:
  // headers, then the lines of a resumed request.
  HeaderLines(std::string_view headers, std::string_view resumeLines) {
    appendEach(headers);
    appendEach(resumeLines);
    // A body goes out at once rather than after waiting for "100 Continue".
    append("Expect:");
  }
  ~HeaderLines() { curl_slist_free_all(lines_); }
  HeaderLines(const HeaderLines&) = delete;
  HeaderLines& operator=(const HeaderLines&) = delete;

  bool complete() const { return complete_; }
  curl_slist* lines() const { return lines_; }

 private:
  void appendEach(std::string_view lines) {
    while (!lines.empty()) {
      const std::size_t end = lines.find_first_of(kCrLf);
      append(std::string(lines.substr(0, end)));
      lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    }
  }

  void append(const std::string& line) {
    if (line.empty()) return;
    curl_slist* longer = curl_slist_append(lines_, line.c_str());
    if (longer == nullptr) complete_ = false;
    else lines_ = longer;
  }

  curl_slist* lines_ = nullptr;
  bool complete_ = true;
};

bool isRequestable(const TransferTarget& target) {
  return requestUrl(target).has_value();
}

CurlTransfer::CurlTransfer(const TransferTarget& target) : secure_(target.secure) {
  const std::optional<std::string> url = requestUrl(target);
  if (!url || !curlReady()) return;
  handle_ = curl_easy_init();
  if (handle_ != nullptr && curl_easy_setopt(handle_, CURLOPT_URL, url->c_str()) != CURLE_OK) {
    curl_easy_cleanup(handle_);
    handle_ = nullptr;
  }
}

CurlTransfer::~CurlTransfer() {
  takeOff();
  curl_easy_cleanup(handle_);
}

bool CurlTransfer::begin(const TransferPlan& plan, ConnectionPool& pool, Clock::time_point now) {
  settings_ = transferSettings();
  headerLines_ = std::make_unique<HeaderLines>(plan.headers, plan.resumeLines);
  // A line break in the agent would start a header line of its own: CR and LF both end it.
  const std::string agent = plan.agent.substr(0, plan.agent.find_first_of(kCrLf));
  collector_ = std::make_unique<ResponseCollector>(plan.answerBody);

  Options options(handle_);
  options.require(headerLines_->complete());
  options.set(CURLOPT_NOSIGNAL, 1L);
  options.set(CURLOPT_PROTOCOLS_STR, kWebProtocols);
  options.set(CURLOPT_REDIR_PROTOCOLS_STR, kWebProtocols);
  // Over TLS a host that offers HTTP/2 carries every picture on one connection, side by side; a
  // new transfer waits for that connection rather than open another. Plain HTTP stays HTTP/1.1.
  options.set(CURLOPT_HTTP_VERSION, static_cast<long>(secure_ ? CURL_HTTP_VERSION_2TLS : CURL_HTTP_VERSION_1_1));
  options.set(CURLOPT_PIPEWAIT, 1L);
  options.set(CURLOPT_PATH_AS_IS, 1L);  // the path goes out as the caller wrote it
  options.set(CURLOPT_USERAGENT, agent.c_str());
  options.set(CURLOPT_HTTPHEADER, headerLines_->lines());
  options.set(CURLOPT_FOLLOWLOCATION, plan.followRedirects ? 1L : 0L);
  options.set(CURLOPT_MAXREDIRS, settings_.maxRedirects);
  // An empty proxy and no-proxy list also keep the proxy environment variables out.
  options.set(CURLOPT_PROXY, plan.httpProxy ? plan.httpProxy->c_str() : "");
  options.set(CURLOPT_NOPROXY, "");
  options.set(CURLOPT_CONNECTTIMEOUT, settings_.connectTimeoutSeconds);
  options.set(CURLOPT_HEADERFUNCTION, onHeaderLine);
  options.set(CURLOPT_HEADERDATA, collector_.get());
  options.set(CURLOPT_WRITEFUNCTION, onBodyChunk);
  options.set(CURLOPT_WRITEDATA, collector_.get());
  options.set(CURLOPT_SOCKOPTFUNCTION, onNewSocket);
  options.set(CURLOPT_SOCKOPTDATA, collector_.get());
  options.set(CURLOPT_ERRORBUFFER, errorMessage_.data());
  if (plan.body != nullptr) {
    options.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(plan.body->size()));
    options.set(CURLOPT_POSTFIELDS, plan.body->data());
    if (plan.verb != "POST") options.set(CURLOPT_CUSTOMREQUEST, plan.verb.c_str());
  }
  options.require(trustSystemStoreAndCaFile(handle_, settings_.extraCaFile));
  options.require(pool.lendTo(handle_));
  if (!options.allTaken()) return false;

  // Sent again only when nothing can have been taken from it yet: no body went out, and no
  // byte of answer came.
  resendable_ = plan.body == nullptr;
  watch_.emplace(settings_, now, resendable_);
  if (curl_multi_add_handle(pool.multi(), handle_) != CURLM_OK) return false;
  multi_ = pool.multi();
  return true;
}

std::optional<WatchedResult> CurlTransfer::check(Clock::time_point now) {
  if (multi_ == nullptr || !watch_) return std::nullopt;
  std::optional<WatchedResult> end = watch_->check(handle_, now, collector_->counters());
  if (!end || end->end != WatchedEnd::KeptConnectionSilent) return end;
  CURLM* multi = multi_;
  takeOff();
  if (curl_easy_setopt(handle_, CURLOPT_FRESH_CONNECT, 1L) != CURLE_OK ||
      curl_multi_add_handle(multi, handle_) != CURLM_OK) {
    return end;
  }
  multi_ = multi;
  watch_.emplace(settings_, now, false);
  return std::nullopt;
}

TransferResult CurlTransfer::finish(const WatchedResult& watched) {
  takeOff();
  if (!collector_) return {};
  // The buffer ends with the try; nothing after it may write there.
  curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, nullptr);
  const bool completed = watched.completed();
  // An answer that outgrew memory, or a transfer the caller stopped, leaves nothing to read.
  if (collector_->bodyOverCap() || watched.end == WatchedEnd::StoppedByCaller) collector_->body().clear();
  long status = 0;
  curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
  TransferResult result;
  result.body = std::move(collector_->body());
  if (collector_->headerBlockComplete()) result.headerBlock = std::move(collector_->headerBlock());
  const bool handshakeCut = watched.code == CURLE_SSL_CONNECT_ERROR && isCutHandshakeMessage(errorMessage_.data());
  result.outcome = {completed, status,
                    neverReachedServer(watched, collector_->counters().bytesArrived, handshakeCut)};
  result.report = {watched.end, watched.code, status, handshakeCut};
  return result;
}

void CurlTransfer::takeOff() {
  if (multi_ != nullptr) curl_multi_remove_handle(multi_, handle_);
  multi_ = nullptr;
}

}  // namespace postpics
