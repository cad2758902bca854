#pragma once
// "dialog": message, confirm and yes/no boxes and the file and folder
// pickers, as the desktop's own dialogs over the main window. They never
// block the event loop: each answers its call when the user closes it.
#include "plugin.h"

namespace tovrin_saphel_desktop_lib::plugins {

class DialogPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "dialog"; }
  std::string page_script() const override;
  bool invoke(PluginHost& host, const PluginCall& call, Reply reply) override;
};

}  // namespace tovrin_saphel_desktop_lib::plugins
