#pragma once
// Which of WebKit's renderers the web view uses. Without a GPU, WebKit's
// DMA-BUF renderer draws through software GL inside the web process, which
// then holds about 120 MB more at rest than with WebKit's shared-memory
// renderer, for the same picture (WebGL included). So where no GPU render
// node can be opened, the shared-memory renderer is chosen; with one, WebKit
// keeps its own choice.
#include <filesystem>

namespace tovrin_saphel_desktop_lib::shell {

// Sets WEBKIT_DISABLE_DMABUF_RENDERER=1 for this process and the web
// processes it starts when `dri` holds no render node ("renderD*") this
// process can open for reading and writing, unless the variable is set
// already. Call before the first web view exists. True when it set it.
bool choose_renderer(const std::filesystem::path& dri = "/dev/dri");

}  // namespace tovrin_saphel_desktop_lib::shell
