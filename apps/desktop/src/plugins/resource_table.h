#pragma once
// Objects that outlive one command call (an open file, a loaded store, a line
// reader), named to the page by a resource id. One table serves every plugin,
// so that "plugin:resources|close" {rid} can close any of them.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace tovrin_saphel_desktop_lib::plugins {

class Resource {
 public:
  virtual ~Resource() = default;
};

class ResourceTable {
 public:
  // Registers `resource`; returns its id (never 0, never reused).
  std::uint32_t add(std::shared_ptr<Resource> resource);

  // The resource of `rid` when it exists and is a T; null otherwise.
  template <typename T>
  std::shared_ptr<T> get(std::uint32_t rid) const {
    return std::dynamic_pointer_cast<T>(find(rid));
  }

  // Drops the resource; false when there was none. An object still in use by
  // a running command lives until that command ends.
  bool close(std::uint32_t rid);

 private:
  std::shared_ptr<Resource> find(std::uint32_t rid) const;

  mutable std::mutex mutex_;
  std::uint32_t next_ = 1;
  std::map<std::uint32_t, std::shared_ptr<Resource>> items_;
};

// The table of the running application.
ResourceTable& shared_resources();

}  // namespace tovrin_saphel_desktop_lib::plugins
