#pragma once
// "fs": files and folders for the page, every path inside the file scope.
#include "plugin.h"
#include "plugins/keyed_lanes.h"
#include "plugins/resource_table.h"

namespace tovrin_saphel_desktop_lib::plugins {

class FsPlugin final : public Plugin {
 public:
  explicit FsPlugin(ResourceTable& resources = shared_resources()) : resources_(resources) {}
  std::string_view name() const override { return "fs"; }
  bool invoke(PluginHost& host, const PluginCall& call, Reply reply) override;

 private:
  ResourceTable& resources_;
  KeyedLanes lanes_;  // by file
};

}  // namespace tovrin_saphel_desktop_lib::plugins
