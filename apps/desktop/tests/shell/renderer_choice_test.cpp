// The renderer choice: the shared-memory renderer where no GPU render node
// can be opened, WebKit's own choice where one can, the user's where set.
#include "shell/renderer_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "../plugins/temp_folder.h"

namespace shell = tovrin_saphel_desktop_lib::shell;

namespace {

std::optional<std::string> variable() {
  const char* value = std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER");
  return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(RendererChoice, SharedMemoryRendererOnlyWithoutAGpu) {
  struct Case {
    const char* name;
    const char* node;                  // a file made in the folder, or null
    std::optional<std::string> given;  // the variable before
    bool chosen;
    std::optional<std::string> after;
  };
  const Case cases[] = {
      {"no render node", nullptr, std::nullopt, true, "1"},
      {"only a card node", "card0", std::nullopt, true, "1"},
      {"a render node that opens", "renderD128", std::nullopt, false, std::nullopt},
      {"the user asked for the DMA-BUF renderer", nullptr, "0", false, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    saphel_test::TempFolder dri;
    if (c.node) std::ofstream(dri.path() / c.node) << "";
    if (c.given) {
      setenv("WEBKIT_DISABLE_DMABUF_RENDERER", c.given->c_str(), 1);
    } else {
      unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
    }
    EXPECT_EQ(shell::choose_renderer(dri.path()), c.chosen);
    EXPECT_EQ(variable(), c.after);
  }
  unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
  EXPECT_TRUE(shell::choose_renderer("/nonexistent-dri-folder")) << "a missing folder means no GPU";
  unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
}

}  // namespace
