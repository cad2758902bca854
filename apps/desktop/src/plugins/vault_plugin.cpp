/*
 * Serves the page's "read", "write" and "remove" calls for one session record. invoke puts each
 * call on a single lane, and the first one that needs a store makes backend() choose between the
 * keyring and a slot in memory; that choice then holds for the plugin's life. A record the keyring
 * refused waits in refused_, which a read consults before the store and which a later successful
 * write, or a remove, clears. Backend failures travel as CommandError, and only a failed write is
 * turned into an ordinary answer.
 */
#include "plugins/vault_plugin.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

#include "plugins/command_args.h"
#include "plugins/glib_handles.h"
#include "plugins/plugin_config.h"

namespace tovrin_saphel_desktop_lib::plugins {

namespace {

constexpr const char* kSecretsBusName = "org.freedesktop.secrets";
constexpr const char* kEntry = "session";

// secret_password_free wipes the text before it releases the memory, which a plain g_free would
// not do.
struct SecretPasswordFree {
  void operator()(gchar* p) const { secret_password_free(p); }
};

struct VariantUnref {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
using GVariantPtr = std::unique_ptr<GVariant, VariantUnref>;

class MemoryBackend final : public SecretBackend {
 public:
  std::optional<std::string> read() override {
    std::lock_guard lock(mutex_);
    // The caller gets a copy, so nothing refers to value_ once the lock is released.
    return value_;
  }
  void write(const std::string& value) override {
    std::lock_guard lock(mutex_);
    value_ = value;
  }
  void remove() override {
    std::lock_guard lock(mutex_);
    value_.reset();
  }

 private:
  std::mutex mutex_;
  std::optional<std::string> value_;
};

// The entry is found by the schema name and the attribute entry = "session".
class SecretServiceBackend final : public SecretBackend {
 public:
  explicit SecretServiceBackend(std::string schema_name) : schema_name_(std::move(schema_name)) {
    // The schema keeps a bare pointer into schema_name_, so that string must stay unchanged for as
    // long as schema_ is used.
    schema_.name = schema_name_.c_str();
    schema_.flags = SECRET_SCHEMA_NONE;
    schema_.attributes[0] = {"entry", SECRET_SCHEMA_ATTRIBUTE_STRING};
  }

  std::optional<std::string> read() override {
    GError* raw = nullptr;
    std::unique_ptr<gchar, SecretPasswordFree> value(
        secret_password_lookup_sync(&schema_, nullptr, &raw, "entry", kEntry, nullptr));
    // The call fills raw, so ownership can be taken only afterwards. A null value without an error
    // means that no entry exists and becomes nullopt; with an error it throws.
    GErrorPtr error(raw);
    if (error) throw CommandError("cannot read the session from the keyring: " + std::string(error->message));
    if (!value) return std::nullopt;
    return std::string(value.get());
  }

  void write(const std::string& value) override {
    const std::string label = std::string(config::kProductName) + " session";
    GError* raw = nullptr;
    // An entry with the same attributes is replaced, so repeated writes leave one record. The
    // closing nullptr ends the list of attribute pairs.
    secret_password_store_sync(&schema_, SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr, &raw,
                               "entry", kEntry, nullptr);
    GErrorPtr error(raw);
    if (error) throw CommandError("cannot store the session in the keyring: " + std::string(error->message));
  }

  void remove() override {
    GError* raw = nullptr;
    // The return value is also false when nothing matched, so only the error counts: removing an
    // absent entry succeeds.
    secret_password_clear_sync(&schema_, nullptr, &raw, "entry", kEntry, nullptr);
    GErrorPtr error(raw);
    if (error) throw CommandError("cannot remove the session from the keyring: " + std::string(error->message));
  }

 private:
  std::string schema_name_;
  // Zeroed at the start, so the slot after attributes[0] has a null name, which ends the attribute
  // list.
  SecretSchema schema_{};
};

}  // namespace

bool secret_service_available() {
  GError* raw = nullptr;
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  GErrorPtr error(raw);
  if (!bus) return false;
  // Gives null when the call fails or takes longer than 5000 ms. The reply must have the given
  // type, so the g_variant_get calls below can rely on its shape. The call consumes the floating
  // parameters.
  auto ask = [&](const char* method, GVariant* parameters, const GVariantType* type) {
    GError* e = nullptr;
    GVariantPtr answer(g_dbus_connection_call_sync(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                   "org.freedesktop.DBus", method, parameters, type,
                                                   G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &e));
    GErrorPtr call_error(e);
    return answer;
  };
  if (auto owned = ask("NameHasOwner", g_variant_new("(s)", kSecretsBusName), G_VARIANT_TYPE("(b)"))) {
    gboolean has = FALSE;
    g_variant_get(owned.get(), "(b)", &has);
    if (has) return true;
  }
  // Nobody owns the name yet, but the bus may be able to start the service on demand, which counts
  // as available too.
  if (auto names = ask("ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"))) {
    GVariantIter* iter = nullptr;
    const gchar* name = nullptr;
    bool found = false;
    // The iterator is allocated here and freed below. "&s" lends each name from the answer, so the
    // names themselves are not freed.
    g_variant_get(names.get(), "(as)", &iter);
    while (g_variant_iter_next(iter, "&s", &name)) found = found || g_str_equal(name, kSecretsBusName);
    g_variant_iter_free(iter);
    return found;
  }
  return false;
}

VaultPlugin::VaultPlugin(Backend backend, std::string schema)
    : wanted_(backend), schema_(schema.empty() ? std::string(config::kIdentifier) + ".Vault" : std::move(schema)) {}

SecretBackend& VaultPlugin::backend() {
  std::call_once(chosen_, [this] {
    // The bus is asked only for kAutomatic; the two explicit choices are settled without that
    // wait.
    bool service = wanted_ == Backend::kSecretService || (wanted_ == Backend::kAutomatic && secret_service_available());
    if (service) {
      backend_ = std::make_unique<SecretServiceBackend>(schema_);
      secret_service_ = true;
      return;
    }
    backend_ = std::make_unique<MemoryBackend>();
    if (wanted_ == Backend::kAutomatic) {
      g_message(
          "vault: no Secret Service is running; the session is kept in memory only "
          "and will not survive a restart");
    }
  });
  return *backend_;
}

bool VaultPlugin::uses_secret_service() {
  // Called for its effect: secret_service_ is set inside call_once, so it may be read only after
  // backend() has returned.
  backend();
  return secret_service_;
}

namespace {
Json in_memory(const std::string& reason) { return {{"keptInMemory", true}, {"reason", reason}}; }
}  // namespace

bool VaultPlugin::invoke(PluginHost& host, const PluginCall& call, Reply reply) {
  if (call.command != "read" && call.command != "write" && call.command != "remove") return false;
  // All three commands share the key "session", which is what keeps them in order. The task holds
  // this, so the plugin must outlive the queued work.
  lane_.run(host, "session", [this, call, reply = std::move(reply)] {
    answer_now(reply, [&]() -> Json {
      const Args args(call.command, call.args);
      if (call.command == "read") {
        {
          std::lock_guard lock(refused_mutex_);
          // The keyring may still hold an older record. If it has A and a write of B was refused,
          // a read must give B.
          if (refused_) return Json(*refused_);
        }
        auto value = backend().read();
        return value ? Json(*value) : Json(nullptr);
      }
      if (call.command == "write") {
        const std::string value = args.string("value");
        if (!uses_secret_service()) {
          backend().write(value);
          return in_memory("no Secret Service is running");
        }
        try {
          backend().write(value);
        } catch (const CommandError& refused) {
          g_message("vault: the keyring did not take the session (%s); it is kept in memory for this run",
                    refused.what());
          std::lock_guard lock(refused_mutex_);
          refused_ = value;
          return in_memory(refused.what());
        }
        std::lock_guard lock(refused_mutex_);
        // Without this, a B refused earlier would keep hiding the C that the keyring has just
        // taken.
        refused_.reset();
        return nullptr;
      }
      {
        std::lock_guard lock(refused_mutex_);
        // Cleared before the keyring is asked, because remove() may throw and the refused record
        // must be gone even then.
        refused_.reset();
      }
      backend().remove();
      return nullptr;
    });
  });
  return true;
}

}  // namespace tovrin_saphel_desktop_lib::plugins
