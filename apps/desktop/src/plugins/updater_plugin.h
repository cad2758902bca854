#pragma once
// "updater": looks up a newer release at the configured endpoint. It never
// installs one: on Linux the system's package manager installs updates, and
// the install commands say so instead of reporting an install that did not
// happen.
#include <string>

#include "plugin.h"

namespace tovrin_saphel_desktop_lib::plugins {

class UpdaterPlugin final : public Plugin {
 public:
  UpdaterPlugin();  // the configured endpoint template and public key
  UpdaterPlugin(std::string endpoint_template, std::string pubkey, std::string current_version);

  std::string_view name() const override { return "updater"; }
  bool invoke(PluginHost& host, const PluginCall& call, Reply reply) override;

  // The endpoint with "{{target}}", "{{arch}}" and "{{current_version}}" filled.
  std::string endpoint() const;

 private:
  std::string endpoint_template_;
  std::string pubkey_;
  std::string current_version_;
};

// True when the base64 text holds a minisign public-key file (a comment line
// and the base64 line of an Ed25519 key).
bool is_minisign_public_key(const std::string& base64);

// Compares dotted version numbers ("0.10.0" > "0.9.1"); -1, 0 or 1.
int compare_versions(const std::string& a, const std::string& b);

}  // namespace tovrin_saphel_desktop_lib::plugins
