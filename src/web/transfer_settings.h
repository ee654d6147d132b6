#pragma once
// The limits and trust every transfer runs with. Fixed for the program; tests shorten the
// time-outs and trust their own test CA through the one setter below.

#include <string>

namespace postpics {

struct TransferSettings {
  long connectTimeoutSeconds = 60;  // a host that does not answer is given up after this
  long idleTimeoutSeconds = 60;     // a transfer that receives nothing for this long has failed
  long maxRedirects = 20;           // a redirect loop ends as a failed transfer after this many hops
  std::string extraCaFile;          // trusted for HTTPS besides the system store; empty for none
};

// Starts as the defaults above, with extraCaFile from the build's TRUSTED_CA_FILE.
const TransferSettings& transferSettings();
// For tests only.
void setTransferSettingsForTesting(const TransferSettings& settings);

}  // namespace postpics
