#pragma once
// "process": restart only. The application ends its event loop cleanly and
// the process then replaces itself with a fresh run of the same executable
// and arguments.
#include "plugin.h"

namespace tovrin_saphel_desktop_lib::plugins {

class ProcessPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "process"; }
  bool invoke(PluginHost& host, const PluginCall& call, Reply reply) override;
};

// True once "restart" was called.
bool restart_requested();

// Re-executes the running program with its original arguments when a restart
// was requested; returns (having done nothing) otherwise, or when the new
// program could not be started (the reason goes to standard error). The entry
// point may call this after the event loop has ended; it also runs on its own
// at normal process exit.
void run_pending_restart();

}  // namespace tovrin_saphel_desktop_lib::plugins
