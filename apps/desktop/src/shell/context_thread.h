#pragma once
// Building the application context on its own thread with an 8 MiB stack,
// joined at once by the caller.
#include <functional>
#include <memory>

#include "shell/app_context.h"

namespace tovrin_saphel_desktop_lib::shell {

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

// Runs `build` on the context thread and returns its result. When the thread
// cannot be created the process ends (status 1); when `build` throws it ends
// with status 101.
AppContext build_context_on_thread(const std::function<AppContext()>& build);

}  // namespace tovrin_saphel_desktop_lib::shell
