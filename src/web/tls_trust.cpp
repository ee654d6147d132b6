#include "web/tls_trust.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace postpics {
namespace {

// Called for every TLS connection of the transfer (a redirect may open several). A file that
// cannot be read leaves the system store alone; its errors must not linger for the handshake.
CURLcode addCaFileToStore(CURL*, void* sslContext, void* caFile) {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  X509_STORE_load_file(store, static_cast<const std::string*>(caFile)->c_str());
  ERR_clear_error();
  return CURLE_OK;
}

}  // namespace

bool trustExtraCaFile(CURL* handle, const std::string& caFile) {
  if (caFile.empty()) return true;
  // Some libcurl versions swap a cached store in after the callback has filled the connection's
  // own one, which would lose the extra certificates; without the cache every connection loads afresh.
  return curl_easy_setopt(handle, CURLOPT_CA_CACHE_TIMEOUT, 0L) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, addCaFileToStore) == CURLE_OK &&
         curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, &caFile) == CURLE_OK;
}

}  // namespace postpics
