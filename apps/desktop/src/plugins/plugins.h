#pragma once
// The plugins the host registers, in their fixed order.
#include <memory>
#include <vector>

#include "plugin.h"

namespace tovrin_saphel_desktop_lib::plugins {

// shell, fs, dialog, store, http, updater, process — in that order — and then
// vault, the session record in the credential store.
std::vector<std::unique_ptr<Plugin>> make_plugins();

}  // namespace tovrin_saphel_desktop_lib::plugins
