/*
 * Runs plain libcurl transfers as the benchmark's baseline. CurlSession hands out an easy handle
 * for each address. With OneKept it is one handle made at construction and reused, so libcurl can
 * keep its connection; with NewPerAddress it is a fresh handle each time. perform runs a transfer
 * and turns a libcurl error or a non-200 status into an exception. The two fetch functions differ
 * only in where a body goes: a string per address, or a file opened per address.
 * caBundleWithSystemStore builds a CA file from libcurl's default store plus an extra CA.
 */
#include "bench/curl_baseline.h"

#include <curl/curl.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "bench/whole_file.h"

namespace postpics::bench {
namespace {

constexpr long kOkStatus = 200;

// Lets unique_ptr free a handle with curl_easy_cleanup.
struct HandleCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using Handle = std::unique_ptr<CURL, HandleCleanup>;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Throws instead of returning null, so handleFor never sets options on a missing handle.
Handle newHandle() {
  Handle handle(curl_easy_init());
  if (!handle) throw std::runtime_error("curl_easy_init failed");
  return handle;
}

// Hands out the handle for each address: the same one every time, or a new one, as the peer
// keeps its connection or not.
class CurlSession {
 public:
  // peer_ is a reference, so the CurlPeer must outlive the session. In both fetch functions it is
  // the caller's argument.
  explicit CurlSession(const CurlPeer& peer) : peer_(peer) {
    if (peer_.connections == CurlConnections::OneKept) handle_ = newHandle();
  }

  // The handle set up for address; valid until the next call.
  CURL* handleFor(const std::string& address) {
    // Assigning a new Handle frees the previous one and its connection, so every address pays a
    // new connect and a new CA load.
    if (peer_.connections == CurlConnections::NewPerAddress) handle_ = newHandle();
    CURL* handle = handle_.get();
    // Options are set again on every call. On a kept handle, options set earlier, such as the
    // write target, stay until overwritten.
    curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    if (!peer_.caFile.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, peer_.caFile.c_str());
    return handle;
  }

 private:
  const CurlPeer& peer_;
  Handle handle_;
};

void perform(CURL* handle, const std::string& address) {
  const CURLcode code = curl_easy_perform(handle);
  long status = 0;
  // Read even after a failure; the status stays 0 when no response arrived, and the message shows
  // it.
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  if (code != CURLE_OK || status != kOkStatus) {
    throw std::runtime_error("curl " + address + ": " + curl_easy_strerror(code) + ", status " + std::to_string(status));
  }
}

// Returning size * count tells libcurl that every byte was taken; any other count would abort the
// transfer.
std::size_t appendToBody(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

}  // namespace

std::string caBundleWithSystemStore(const std::string& extraCaFile, const std::filesystem::path& folder) {
  const Handle probe = newHandle();
  char* systemStore = nullptr;
  // The CA path libcurl uses when none is set; without one there is no system store to copy.
  if (curl_easy_getinfo(probe.get(), CURLINFO_CAINFO, &systemStore) != CURLE_OK || systemStore == nullptr) {
    throw std::runtime_error("libcurl names no CA file of the system");
  }
  const std::filesystem::path bundle = folder / "ca-bundle.pem";
  // The system store comes first. The newline keeps its last line from running into the first line
  // of the extra file.
  std::ofstream(bundle, std::ios::binary) << wholeFile(systemStore) << '\n' << wholeFile(extraCaFile);
  return bundle.string();
}

void curlFetchIntoMemory(const std::vector<std::string>& addresses, const CurlPeer& peer) {
  CurlSession session(peer);
  for (const std::string& address : addresses) {
    // A fresh string per address, so a body lives only until the next transfer.
    std::string body;
    CURL* handle = session.handleFor(address);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendToBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    perform(handle, address);
  }
}

// fileNames.at(i) throws when there are fewer names than addresses.
void curlFetchIntoFiles(const std::vector<std::string>& addresses, const std::vector<std::string>& fileNames,
                        const std::filesystem::path& folder, const CurlPeer& peer) {
  CurlSession session(peer);
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    const std::filesystem::path path = folder / fileNames.at(i);
    // The file is closed by FileCloser at the end of each iteration, after perform has written it.
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) throw std::runtime_error("cannot write " + path.string());
    CURL* handle = session.handleFor(addresses[i]);
    // libcurl's own write function fwrite()s into the FILE it is given.
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, file.get());
    perform(handle, addresses[i]);
  }
}

}  // namespace postpics::bench
