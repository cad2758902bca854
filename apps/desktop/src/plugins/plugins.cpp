/*
 * Builds the host's plugin list: make_plugins creates a fresh object for each plugin and hands
 * ownership of them to the caller through the returned vector.
 */
#include "plugins/plugins.h"

#include "plugins/dialog_plugin.h"
#include "plugins/fs_plugin.h"
#include "plugins/http_plugin.h"
#include "plugins/process_plugin.h"
#include "plugins/shell_plugin.h"
#include "plugins/store_plugin.h"
#include "plugins/updater_plugin.h"
#include "plugins/vault_plugin.h"

namespace tovrin_saphel_desktop_lib::plugins {

std::vector<std::unique_ptr<Plugin>> make_plugins() {
  std::vector<std::unique_ptr<Plugin>> list;
  // The order of these calls is the order plugins.h promises, so a new plugin goes after the
  // existing ones.
  list.push_back(std::make_unique<ShellPlugin>());
  list.push_back(std::make_unique<FsPlugin>());
  list.push_back(std::make_unique<DialogPlugin>());
  list.push_back(std::make_unique<StorePlugin>());
  list.push_back(std::make_unique<HttpPlugin>());
  list.push_back(std::make_unique<UpdaterPlugin>());
  list.push_back(std::make_unique<ProcessPlugin>());
  list.push_back(std::make_unique<VaultPlugin>());
  return list;
}

}  // namespace tovrin_saphel_desktop_lib::plugins
