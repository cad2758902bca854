/*
 * Keeps resources alive under numeric ids, with one mutex guarding both the counter and the map.
 */
#include "plugins/resource_table.h"

namespace tovrin_saphel_desktop_lib::plugins {

std::uint32_t ResourceTable::add(std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  // Counting starts at 1, which leaves 0 free to mean "none", as StorePlugin::loaded uses it.
  std::uint32_t rid = next_++;
  items_.emplace(rid, std::move(resource));
  return rid;
}

bool ResourceTable::close(std::uint32_t rid) {
  // A resource's destructor may use the table again, which would deadlock if mutex_ were still
  // held.
  std::shared_ptr<Resource> dropped;  // destroyed after the lock is released
  std::lock_guard lock(mutex_);
  auto it = items_.find(rid);
  if (it == items_.end()) return false;
  dropped = std::move(it->second);
  items_.erase(it);
  return true;
}

std::shared_ptr<Resource> ResourceTable::find(std::uint32_t rid) const {
  std::lock_guard lock(mutex_);
  auto it = items_.find(rid);
  return it == items_.end() ? nullptr : it->second;
}

ResourceTable& shared_resources() {
  static ResourceTable table;
  return table;
}

}  // namespace tovrin_saphel_desktop_lib::plugins
