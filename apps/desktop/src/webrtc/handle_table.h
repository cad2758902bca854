#pragma once
// One table of the registry: text keys to shared handles, behind its own
// reader-writer lock. The lock is held for one map operation only, never
// while the stack works; removed and replaced handles are handed back so
// that their owners drop them after the lock is released.
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace tovrin_saphel_desktop_lib::webrtc {

template <typename T>
class HandleTable {
 public:
  using Handle = std::shared_ptr<T>;

  Handle find(const std::string& key) const {
    std::shared_lock lock(mutex_);
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second;
  }

  // Inserts or replaces; returns the replaced handle (or null).
  Handle put(const std::string& key, Handle handle) {
    std::unique_lock lock(mutex_);
    Handle& slot = entries_[key];
    Handle previous = std::move(slot);
    slot = std::move(handle);
    return previous;
  }

  // Inserts or replaces only while `still_wanted()` holds, checked under the
  // lock. Returns whether it was stored; the replaced handle goes to `replaced`.
  bool put_if(const std::string& key, Handle handle, const std::function<bool()>& still_wanted, Handle& replaced) {
    std::unique_lock lock(mutex_);
    if (!still_wanted()) return false;
    Handle& slot = entries_[key];
    replaced = std::move(slot);
    slot = std::move(handle);
    return true;
  }

  Handle take(const std::string& key) {
    std::unique_lock lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    Handle removed = std::move(it->second);
    entries_.erase(it);
    return removed;
  }

  // Removes every entry whose key begins with `prefix`.
  std::vector<Handle> take_prefixed(const std::string& prefix) {
    std::unique_lock lock(mutex_);
    std::vector<Handle> removed;
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->first.compare(0, prefix.size(), prefix) == 0) {
        removed.push_back(std::move(it->second));
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
    return removed;
  }

  std::vector<Handle> take_all() {
    std::unique_lock lock(mutex_);
    std::vector<Handle> removed;
    for (auto& [key, handle] : entries_) removed.push_back(std::move(handle));
    entries_.clear();
    return removed;
  }

  std::vector<std::string> keys() const {
    std::shared_lock lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [key, handle] : entries_) out.push_back(key);
    return out;
  }

 private:
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::string, Handle> entries_;
};

}  // namespace tovrin_saphel_desktop_lib::webrtc
