#pragma once
// "store": key-value JSON files in the application's data folder, opened by
// their bare file name ("settings.json") and named afterwards by a resource id.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "plugin.h"
#include "plugins/resource_table.h"

namespace tovrin_saphel_desktop_lib::plugins {

class StoreFile;

class StorePlugin final : public Plugin {
 public:
  explicit StorePlugin(ResourceTable& resources = shared_resources()) : resources_(resources) {}
  std::string_view name() const override { return "store"; }
  bool invoke(PluginHost& host, const PluginCall& call, Reply reply) override;

 private:
  // The resource id of the loaded store `name`, or 0.
  std::uint32_t loaded(const std::string& name);
  std::uint32_t load(PluginHost& host, const std::string& name, const Json& defaults);

  ResourceTable& resources_;
  std::mutex mutex_;                           // guards open_ and serialises loading
  std::map<std::string, std::uint32_t> open_;  // store file name -> resource id
};

}  // namespace tovrin_saphel_desktop_lib::plugins
