#pragma once
// The application's managed state: at most one object per type, registered
// before the application runs and shared with every command.
#include <map>
#include <memory>

namespace tovrin_saphel_desktop_lib::shell {

class ManagedState {
  // One address per type; works for types that are only declared.
  template <class T>
  static const void* key() {
    static const char tag = 0;
    return &tag;
  }

 public:
  // Returns false (and keeps the first) when a value of this type exists.
  template <class T>
  bool manage(std::shared_ptr<T> value) {
    return values_.emplace(key<T>(), std::static_pointer_cast<void>(std::move(value))).second;
  }

  template <class T>
  std::shared_ptr<T> get() const {
    auto it = values_.find(key<T>());
    if (it == values_.end()) return nullptr;
    return std::static_pointer_cast<T>(it->second);
  }

 private:
  std::map<const void*, std::shared_ptr<void>> values_;
};

}  // namespace tovrin_saphel_desktop_lib::shell
