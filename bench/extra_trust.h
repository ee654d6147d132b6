#pragma once
// Every transfer of this process trusts caFile besides the system store, as a build whose
// TRUSTED_CA_FILE names it would: the local forum's test CA, in the benchmark and its children.

#include <string>

#include "web/transfer_settings.h"

namespace postpics::bench {

inline void trustForTransfers(const std::string& caFile) {
  TransferSettings settings = transferSettings();
  settings.extraCaFile = caFile;
  setTransferSettingsForTesting(settings);
}

}  // namespace postpics::bench
