#pragma once
// The CA certificates HTTPS trusts: the system store libcurl was built to use, plus one extra
// CA bundle. Loaded once per process and shared by every connection.

#include <curl/curl.h>

#include <string>

namespace postpics {

// Makes handle verify servers against the system store and the certificates of caFile (empty:
// the system store alone). False when the store cannot be made or libcurl refuses the set-up.
bool trustSystemStoreAndCaFile(CURL* handle, const std::string& caFile);

// Reads the system store and caFile now, so the first HTTPS request does not: reading takes tens
// of milliseconds, which a program can spend on another thread while its window comes up.
void loadTrustAhead(const std::string& caFile);

}  // namespace postpics
