#pragma once
// "vault": the signed-in session record in the operating system's credential
// store (Secret Service, through libsecret). It works on one entry only, the
// application's entry "session". Where no Secret Service runs, or the keyring
// refuses the record (locked, no default collection, a prompt cancelled), the
// record is kept in memory for the life of the process, never in a plain
// file: "write" then answers {"keptInMemory": true, "reason": ...} instead of
// null, so the page can say that the next start will ask to sign in again.
// The record's text is never logged.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "plugin.h"
#include "plugins/keyed_lanes.h"

namespace tovrin_saphel_desktop_lib::plugins {

// Where records go.
class SecretBackend {
 public:
  virtual ~SecretBackend() = default;
  virtual std::optional<std::string> read() = 0;
  virtual void write(const std::string& value) = 0;
  virtual void remove() = 0;
};

class VaultPlugin final : public Plugin {
 public:
  enum class Backend {
    kAutomatic,      // Secret Service when one runs, memory otherwise
    kSecretService,  // Secret Service only (fails when none runs)
    kMemory,         // memory only
  };
  // `schema` names the entry's owner in the credential store.
  explicit VaultPlugin(Backend backend = Backend::kAutomatic, std::string schema = {});

  std::string_view name() const override { return "vault"; }
  bool invoke(PluginHost& host, const PluginCall& call, Reply reply) override;

  // True once the records go to the Secret Service (decided on first use).
  bool uses_secret_service();

 private:
  SecretBackend& backend();

  Backend wanted_;
  std::string schema_;
  std::once_flag chosen_;
  std::unique_ptr<SecretBackend> backend_;
  bool secret_service_ = false;
  // The record of this run that the keyring refused; read before the keyring.
  std::mutex refused_mutex_;
  std::optional<std::string> refused_;
  // Calls run one at a time in the order the page made them: a sign-out sent
  // after a refresh leaves no session behind, and of two writes the later stays.
  KeyedLanes lane_;
};

// True when a Secret Service answers (or can be started) on the session bus.
bool secret_service_available();

}  // namespace tovrin_saphel_desktop_lib::plugins
