#include "web/tls_trust.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <map>
#include <memory>
#include <mutex>

namespace postpics {
namespace {

struct StoreRelease {
  void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
using OwnedStore = std::unique_ptr<X509_STORE, StoreRelease>;

// What libcurl would load for every connection on its own: its built-in CA file and folder, with
// the same verification flags. Parsing the system bundle costs far more than a whole request, so
// it is done once. A file or folder that cannot be read trusts nothing from it; its errors must
// not linger for a handshake.
OwnedStore loadStore(const std::string& extraCaFile) {
  OwnedStore store(X509_STORE_new());
  if (!store) return store;
  const curl_version_info_data* curlBuild = curl_version_info(CURLVERSION_NOW);
  if (curlBuild->cainfo != nullptr) X509_STORE_load_file(store.get(), curlBuild->cainfo);
  if (curlBuild->capath != nullptr) X509_STORE_load_path(store.get(), curlBuild->capath);
  if (!extraCaFile.empty()) X509_STORE_load_file(store.get(), extraCaFile.c_str());
  X509_STORE_set_flags(store.get(), X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
  ERR_clear_error();
  return store;
}

// One store per extra CA file for the life of the process; nothing changes a store once it is
// made, so connections on any thread may share it. Null when it cannot be made.
X509_STORE* sharedStore(const std::string& extraCaFile) {
  static std::mutex guard;
  static std::map<std::string, OwnedStore> stores;
  const std::lock_guard<std::mutex> lock(guard);
  OwnedStore& store = stores[extraCaFile];
  if (!store) store = loadStore(extraCaFile);
  return store.get();
}

// Called for every TLS connection of the transfer (a redirect may open several); the connection
// takes its own reference to the store.
CURLcode useSharedStore(CURL*, void* sslContext, void* store) {
  SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslContext), static_cast<X509_STORE*>(store));
  return CURLE_OK;
}

}  // namespace

void loadTrustAhead(const std::string& caFile) {
  sharedStore(caFile);
}

bool trustSystemStoreAndCaFile(CURL* handle, const std::string& caFile) {
  X509_STORE* store = sharedStore(caFile);
  if (store == nullptr) return false;
  // No CA file or folder of libcurl's own: it would parse the system bundle for every connection
  // just to have the callback replace it. Without its CA cache it never swaps a store of its own in.
  return curl_easy_setopt(handle, CURLOPT_CAINFO, static_cast<char*>(nullptr)) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_CAPATH, static_cast<char*>(nullptr)) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_CA_CACHE_TIMEOUT, 0L) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, useSharedStore) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, store) == CURLE_OK;
}

}  // namespace postpics
