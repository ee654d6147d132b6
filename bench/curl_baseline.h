#pragma once
// The yardstick: plain libcurl doing the same requests the way the program must (one at a time,
// a new easy handle and so a new connection for every one), and nothing else.

#include <filesystem>
#include <string>
#include <vector>

namespace postpics::bench {

// A CA file holding the system store and extraCaFile, written into folder: the same trust the
// program gives its transfers, for curl to load on every new connection as the program does.
std::string caBundleWithSystemStore(const std::string& extraCaFile, const std::filesystem::path& folder);

// Fetches every address and keeps each body in memory until the next one, as the listing does.
// Throws when a transfer fails or does not answer 200.
void curlFetchIntoMemory(const std::vector<std::string>& addresses, const std::string& caFile);

// Fetches address i into folder / fileNames[i], as `curl -o` would. Throws as above.
void curlFetchIntoFiles(const std::vector<std::string>& addresses, const std::vector<std::string>& fileNames,
                        const std::filesystem::path& folder);

}  // namespace postpics::bench
