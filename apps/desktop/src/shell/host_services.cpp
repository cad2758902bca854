/*
 * Finds the user's folders from the environment and hands plugin work to the shared async runtime
 * or the main queue.
 */
#include "shell/host_services.h"

#include <glib.h>

#include <cstdlib>

#include "shell/async_runtime.h"
#include "shell/main_queue.h"

namespace tovrin_saphel_desktop_lib::shell {

std::filesystem::path user_home_dir() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  return g_get_home_dir();
}

std::filesystem::path app_data_dir_for(const std::string& identifier) {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  // The base-directory rules ignore a relative XDG_DATA_HOME.
  if (data_home != nullptr && *data_home == '/') {
    // With HOME "/home/u" and identifier "app", XDG_DATA_HOME "/data" gives "/data/app", while
    // "data" gives "/home/u/.local/share/app".
    base = data_home;
  } else {
    base = user_home_dir() / ".local" / "share";
  }
  return base / identifier;
}

void HostServices::spawn(std::function<void()> task) { AsyncRuntime::shared().spawn(std::move(task)); }

void HostServices::run_on_main(std::function<void()> task) { post_to_main(std::move(task)); }

}  // namespace tovrin_saphel_desktop_lib::shell
