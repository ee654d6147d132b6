/*
 * Keeps one process-wide settings object, built on first use from the defaults plus the build's CA
 * file; the test setter overwrites that same object in place.
 */
#include "web/transfer_settings.h"

#include "config/build_config.h"

namespace postpics {
namespace {

TransferSettings& currentSettings() {
  static TransferSettings settings = [] {
    TransferSettings defaults;
    defaults.extraCaFile = config::kTrustedCaFile;
    return defaults;
  }();
  return settings;
}

}  // namespace

const TransferSettings& transferSettings() {
  return currentSettings();
}

void setTransferSettingsForTesting(const TransferSettings& settings) {
  // References handed out earlier see the new values too.
  currentSettings() = settings;
}

}  // namespace postpics
