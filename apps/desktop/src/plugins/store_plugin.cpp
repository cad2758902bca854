// A store is one JSON object, kept in memory while it is open and written out
// whole (two-space indentation, atomically) by "save". A file that cannot be
// parsed is never overwritten: loading it fails and it stays as it is.
#include "plugins/store_plugin.h"

#include <filesystem>
#include <functional>
#include <system_error>

#include "plugins/atomic_file.h"
#include "plugins/command_args.h"

namespace tovrin_saphel_desktop_lib::plugins {

namespace fs = std::filesystem;

namespace {

// Invalid UTF-8 inside a string is written as U+FFFD instead of making dump throw, so one bad
// value cannot block a save. An indent of -1 gives compact text on one line.
std::string dump(const Json& value, int indent = -1) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

// One open store. Its data is read and changed under mutex_, while io_mutex_ keeps saves apart.
// save() takes io_mutex_ first and mutex_ second; new code must keep that order, or two threads
// can deadlock.
class StoreFile final : public Resource {
 public:
  StoreFile(std::string name, fs::path file, Json defaults)
      : name_(std::move(name)), file_(std::move(file)), defaults_(std::move(defaults)) {}

  const std::string& name() const { return name_; }

  // Reads the file; a missing file is the defaults.
  void read() {
    std::error_code ec;
    // The defaults stand only when there is no file: a parsed file replaces them whole, so a
    // default key that the file lacks is not filled in.
    Json next = defaults_;
    // exists() gives false with ec clear for a missing file, which keeps the defaults, and false
    // with ec set when the check itself failed, which is reported below.
    if (fs::exists(file_, ec)) {
      const std::string text = read_whole_file(file_, name_);
      try {
        next = Json::parse(text);
      } catch (const Json::exception& e) {
        throw CommandError("cannot load store " + name_ + ": not valid JSON (" + e.what() + ")");
      }
      if (!next.is_object()) {
        throw CommandError("cannot load store " + name_ + ": the file holds no JSON object");
      }
    } else if (ec) {
      throw CommandError("cannot load store " + name_ + ": " + ec.message());
    }
    // read() touches data_ only here, after parsing has succeeded, so a failed reload leaves the
    // open state as it was. A successful one drops changes not yet saved.
    std::lock_guard lock(mutex_);
    data_ = std::move(next);
  }

  void save() {
    // One save at a time, each writing the state as it is when it starts, so
    // the last save to finish holds the latest state.
    std::lock_guard io(io_mutex_);
    std::string text;
    {
      // The text is made under mutex_ but written after its release, so other commands on this
      // store need not wait for the disk.
      std::lock_guard lock(mutex_);
      text = dump(data_, 2);
    }
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    if (ec) throw CommandError("cannot save store " + name_ + ": " + ec.message());
    write_file_atomically(file_, text, name_);
  }

  // Runs f on the data under the lock. The plain auto return type yields a value, so no reference
  // into data_ escapes. f must not call with_data or reset, because the mutex is not recursive.
  template <typename F>
  auto with_data(F&& f) {
    std::lock_guard lock(mutex_);
    return f(data_);
  }

  void reset() {
    std::lock_guard lock(mutex_);
    data_ = defaults_;
  }

 private:
  std::string name_;
  fs::path file_;
  Json defaults_;
  std::mutex io_mutex_;
  std::mutex mutex_;
  Json data_ = Json::object();
};

namespace {

// A store is named by its bare file name: no folder, no "." or "..".
std::string store_name(const Args& args) {
  std::string name = args.string("path");
  // load() joins this name to the data folder, so a name such as "../x" would point outside it.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) {
    throw CommandError("invalid store file name: \"" + name +
                       "\" (a bare file name such as \"settings.json\" is required)");
  }
  return name;
}

Json store_defaults(const Args& args) {
  const Args options = args.object("options");
  // Defaults that are absent or null count as an empty object; another type that is not an object
  // is an error.
  if (!options.has("defaults")) return Json::object();
  const Json& defaults = options.value("defaults");
  if (defaults.is_null()) return Json::object();
  if (!defaults.is_object()) options.fail("defaults", "expected an object");
  return defaults;
}

}  // namespace

// Call with mutex_ held, since this may change open_. An id found there is checked against the
// resource table, because a store can be closed without this plugin hearing of it; the stale entry
// is then removed.
std::uint32_t StorePlugin::loaded(const std::string& name) {
  auto it = open_.find(name);
  if (it == open_.end()) return 0;
  if (resources_.get<StoreFile>(it->second)) return it->second;
  open_.erase(it);  // closed through the resource table
  return 0;
}

std::uint32_t StorePlugin::load(PluginHost& host, const std::string& name, const Json& defaults) {
  // The lock spans lookup, reading and registration, so two calls for the same name end up with
  // one StoreFile and one id. If read() throws, nothing has been registered. A store already open
  // keeps its own defaults and ignores the ones passed here.
  std::lock_guard lock(mutex_);
  if (auto rid = loaded(name)) return rid;
  auto store = std::make_shared<StoreFile>(name, host.app_data_dir() / name, defaults);
  store->read();
  auto rid = resources_.add(store);
  open_[name] = rid;
  return rid;
}

bool StorePlugin::invoke(PluginHost& host, const PluginCall& call, Reply reply) {
  using Body = std::function<Json(const Args&, StoreFile&)>;
  // Static, so the reference to a body that run captures below stays valid after invoke has
  // returned.
  static const std::map<std::string, Body, std::less<>> on_data = {
      {"get",
       [](const Args& a, StoreFile& s) {
         const std::string key = a.string("key");
         return s.with_data([&](Json& d) {
           // The answer is a pair of value and found flag: a stored null gives [null, true], a
           // missing key [null, false].
           auto it = d.find(key);
           return it == d.end() ? Json::array({nullptr, false}) : Json::array({*it, true});
         });
       }},
      {"set",
       [](const Args& a, StoreFile& s) {
         const std::string key = a.string("key");
         const Json& value = a.value("value");
         s.with_data([&](Json& d) { d[key] = value; });
         return Json(nullptr);
       }},
      {"has",
       [](const Args& a, StoreFile& s) {
         const std::string key = a.string("key");
         return Json(s.with_data([&](Json& d) { return d.contains(key); }));
       }},
      {"delete",
       [](const Args& a, StoreFile& s) {
         const std::string key = a.string("key");
         return Json(s.with_data([&](Json& d) { return d.erase(key) > 0; }));
       }},
      {"clear",
       [](const Args&, StoreFile& s) {
         s.with_data([](Json& d) { d = Json::object(); });
         return Json(nullptr);
       }},
      {"reset",
       [](const Args&, StoreFile& s) {
         // Changes memory only; the file keeps its old content until "save".
         s.reset();
         return Json(nullptr);
       }},
      {"keys",
       [](const Args&, StoreFile& s) {
         return s.with_data([](Json& d) {
           Json out = Json::array();
           for (auto& [k, v] : d.items()) out.push_back(k);
           return out;
         });
       }},
      {"values",
       [](const Args&, StoreFile& s) {
         return s.with_data([](Json& d) {
           Json out = Json::array();
           for (auto& [k, v] : d.items()) out.push_back(v);
           return out;
         });
       }},
      {"entries",
       [](const Args&, StoreFile& s) {
         return s.with_data([](Json& d) {
           Json out = Json::array();
           for (auto& [k, v] : d.items()) out.push_back(Json::array({k, v}));
           return out;
         });
       }},
      {"length", [](const Args&, StoreFile& s) { return Json(s.with_data([](Json& d) { return d.size(); })); }},
  };

  // The store a call names: "rid", or "path" (opened on first use).
  auto store_of = [this, &host](const Args& args) {
    // When both keys are given, "rid" wins. A store opened here by "path" gets empty defaults, and
    // a later "load" of that name does not change them.
    std::uint32_t rid = 0;
    if (args.has("rid")) {
      rid = args.rid("rid");
    } else if (args.has("path")) {
      rid = load(host, store_name(args), Json::object());
    } else {
      args.fail("rid", "missing required key");
    }
    // Null covers both an id that was closed and one that belongs to another kind of resource.
    auto store = resources_.get<StoreFile>(rid);
    if (!store) throw CommandError("no store with resource id " + std::to_string(rid));
    return store;
  };

  if (auto found = on_data.find(call.command); found != on_data.end()) {
    const Body& body = found->second;
    // store_of and call are captured by copy, because this may run after invoke's locals are gone.
    auto run = [store_of, &body, call] {
      const Args args(call.command, call.args);
      return body(args, *store_of(args));
    };
    // Work in memory answers at once, so that calls apply in the order they
    // were made; a store named by its file name may have to be read first.
    const bool by_rid = call.args.is_object() && call.args.contains("rid");
    if (by_rid)
      answer_now(reply, run);
    else
      answer_later(host, std::move(reply), run);
    return true;
  }
  if (call.command == "load") {
    answer_later(host, std::move(reply), [this, &host, call] {
      const Args args(call.command, call.args);
      const std::string name = store_name(args);
      return Json(load(host, name, store_defaults(args)));
    });
    return true;
  }
  if (call.command == "get_store") {
    answer_later(host, std::move(reply), [this, call] {
      const Args args(call.command, call.args);
      const std::string name = store_name(args);
      // Taken because loaded() needs it. Unlike "load", this command never opens a store: one that
      // is not open answers null.
      std::lock_guard lock(mutex_);
      auto rid = loaded(name);
      return rid ? Json(rid) : Json(nullptr);
    });
    return true;
  }
  if (call.command == "save" || call.command == "reload") {
    answer_later(host, std::move(reply), [store_of, call] {
      const Args args(call.command, call.args);
      auto store = store_of(args);
      if (call.command == "save")
        store->save();
      else
        store->read();
      return Json(nullptr);
    });
    return true;
  }
  return false;
}

}  // namespace tovrin_saphel_desktop_lib::plugins
