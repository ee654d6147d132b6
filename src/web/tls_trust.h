#pragma once
// Trusting one extra CA bundle for HTTPS on top of the system store libcurl loads.

#include <curl/curl.h>

#include <string>

namespace postpics {

// Makes handle trust the certificates of caFile as well (empty: the system store alone).
// caFile must outlive the transfer. False when libcurl refuses the set-up.
bool trustExtraCaFile(CURL* handle, const std::string& caFile);

}  // namespace postpics
