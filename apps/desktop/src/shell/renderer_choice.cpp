/*
 * Tries to open a GPU render node and, when none opens, records the choice in the environment,
 * where child processes inherit it.
 */
#include "shell/renderer_choice.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace tovrin_saphel_desktop_lib::shell {

namespace {

bool has_render_node(const std::filesystem::path& dri) {
  std::error_code error;
  // A folder that can't be opened gives an empty range, which counts as no render node.
  for (const auto& entry : std::filesystem::directory_iterator(dri, error)) {
    if (!entry.path().filename().string().starts_with("renderD")) continue;
    const int fd = ::open(entry.path().c_str(), O_RDWR | O_CLOEXEC);
    // Being listed is not enough: a node this process may not open is passed over.
    if (fd < 0) continue;
    ::close(fd);
    return true;
  }
  return false;
}

}  // namespace

bool choose_renderer(const std::filesystem::path& dri) {
  if (std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER") != nullptr) return false;  // the user's own choice
  if (has_render_node(dri)) return false;
  ::setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  return true;
}

}  // namespace tovrin_saphel_desktop_lib::shell
