#pragma once
// The application context the shell runs with: identity, the window list,
// the content security policy, the plugins' configuration and the embedded
// assets. Built once at start-up; never changed afterwards.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "command_outcome.h"
#include "shell/asset_table.h"
#include "shell/csp.h"

namespace tovrin_saphel_desktop_lib::shell {

struct Identity {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string package_name;
  std::string package_description;
};

struct WindowConfig {
  std::string label = "main";
  std::string url = "index.html";
  std::string title;
  int width = 800;
  int height = 600;
  std::optional<int> min_width, min_height, max_width, max_height;
  std::optional<int> x, y;
  bool center = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool focus = true;
  bool visible = true;
  bool decorations = true;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool skip_taskbar = false;
  bool drag_drop_enabled = true;
  bool zoom_hotkeys_enabled = false;
  bool incognito = false;
  bool javascript_disabled = false;
};

// A window icon as RGBA pixels (four bytes a pixel, row by row).
struct WindowIcon {
  int width = 0;
  int height = 0;
  std::span<const unsigned char> rgba;
};

struct AppContext {
  Identity identity;
  WindowIcon icon;  // the default window icon; none when empty
  std::vector<WindowConfig> windows;
  ContentSecurityPolicy csp;
  Json plugins;  // configuration object per plugin identifier
  const AssetTable* assets = nullptr;
};

}  // namespace tovrin_saphel_desktop_lib::shell
