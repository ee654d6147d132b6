#pragma once
// The yardstick: plain libcurl doing the same requests one after the other, and nothing else.
// Two ways, as the curl tool does them: all addresses in one call, where one handle keeps its
// connection for the next address; and one call per address, each with a new handle that opens
// its own connection and loads its CA file anew.

#include <filesystem>
#include <string>
#include <vector>

namespace postpics::bench {

enum class CurlConnections {
  OneKept,        // one easy handle for every address: `curl URL1 URL2 …`
  NewPerAddress,  // a fresh easy handle for every address: one `curl URL` process each
};

struct CurlPeer {
  CurlConnections connections = CurlConnections::OneKept;
  std::string caFile;  // what HTTPS trusts; empty for libcurl's own default
};

// What each way of curl trusts for HTTPS. The one call trusts the local forum's CA alone: the
// best libcurl can do, with no system store to parse (the program parses it once per process,
// before any timed run). One call per address trusts the system store as well, parsed anew for
// every address as each `curl` process would.
struct CurlTrust {
  std::string oneCall;
  std::string perAddress;
  CurlPeer peer(CurlConnections connections) const {
    return {connections, connections == CurlConnections::OneKept ? oneCall : perAddress};
  }
};

// A CA file holding the system store and extraCaFile, written into folder: the same trust the
// program gives its transfers, for curl to load as the curl tool would.
std::string caBundleWithSystemStore(const std::string& extraCaFile, const std::filesystem::path& folder);

// Fetches every address and keeps each body in memory until the next one, as the listing does.
// Throws when a transfer fails or does not answer 200.
void curlFetchIntoMemory(const std::vector<std::string>& addresses, const CurlPeer& peer);

// Fetches address i into folder / fileNames[i], as `curl -o` would. Throws as above.
void curlFetchIntoFiles(const std::vector<std::string>& addresses, const std::vector<std::string>& fileNames,
                        const std::filesystem::path& folder, const CurlPeer& peer);

}  // namespace postpics::bench
