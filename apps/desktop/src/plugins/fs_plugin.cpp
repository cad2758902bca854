// Every command checks each of its paths against the file scope before it
// touches the disk, and acts on the resolved path that was checked. A call
// may narrow the scope to one folder ("within"): its paths must then stay in
// that folder once their links are resolved. Reads may carry a limit
// ("maxBytes") that a larger file is refused by before it is read. Whole-file
// writes are atomic; file work runs on the worker threads.
#include "plugins/fs_plugin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>

#include "plugins/atomic_file.h"
#include "plugins/command_args.h"
#include "plugins/path_scope.h"
#include "plugins/text_decoding.h"

namespace tovrin_saphel_desktop_lib::plugins {

namespace fs = std::filesystem;

namespace {

using Follow = PathScope::Follow;

// The path in the text is the one the page sent, not the resolved one. The error number is passed
// in by the caller, so it is read from errno at the point of failure.
CommandError os_error(std::string_view what, const std::string& shown, int err) {
  return CommandError(std::string(what) + " " + shown + ": " + error_text(err));
}

// A file opened with "open", written with "write".
class OpenFile final : public Resource {
 public:
  // Takes over the descriptor, which is closed when the last holder of the object lets go.
  OpenFile(int fd, std::string shown) : fd_(fd), shown_(std::move(shown)) {}
  ~OpenFile() override { ::close(fd_); }
  std::size_t write(const std::vector<std::uint8_t>& data) {
    std::lock_guard lock(mutex_);
    std::size_t done = 0;
    // One system call may take fewer bytes than offered: if 4 of 10 are written, the next round
    // offers the 6 that remain. An interrupted call is simply repeated. On a real error, bytes
    // written in earlier rounds stay in the file. Empty data makes no system call and gives 0.
    while (done < data.size()) {
      ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw os_error("cannot write", shown_, errno);
      }
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

 private:
  std::mutex mutex_;
  int fd_;
  std::string shown_;
};

// A file read line by line with "read_text_file_lines_next".
class LineReader final : public Resource {
 public:
  LineReader(const fs::path& file, const std::string& shown) : stream_(file, std::ios::binary) {
    // The stream does not promise to set errno, so a plain input/output error stands in when it is
    // 0.
    if (!stream_) throw os_error("cannot read", shown, errno ? errno : EIO);
  }
  // The next line without its end ("\n" or "\r\n"), or nothing at the end.
  std::optional<std::string> next() {
    std::lock_guard lock(mutex_);
    std::string line;
    // A last line without a newline still counts as a line, while a newline at the very end does
    // not produce an extra empty one: "a\nb" and "a\nb\n" both give two lines.
    if (!std::getline(stream_, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Just the first line is marked as the start of the text for the decoder; the flag is cleared
    // for those that follow.
    bool first = first_;
    first_ = false;
    return decode_utf8(line, first);
  }

 private:
  std::mutex mutex_;
  std::ifstream stream_;
  bool first_ = true;
};

Json bytes_to_json(const std::string& bytes) {
  Json out = Json::array();
  // Going through unsigned char keeps the upper half of the range positive, so the byte 0xFF is
  // listed as 255 and not as -1.
  for (unsigned char b : bytes) out.push_back(b);
  return out;
}

double milliseconds(const struct timespec& t) {
  // The nanoseconds are divided as whole numbers, which drops anything below a millisecond: 1 s
  // and 234567890 ns give 1234.
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec / 1000000);
}

// The creation time is null because this structure has no field for it. "readonly" looks at the
// permission bits alone: mode 0444 gives true and 0644 false, whoever owns the file. The "stat"
// command fills the structure by following links, so there "isSymlink" comes out false.
Json file_info(const struct stat& s) {
  return {
      {"isFile", S_ISREG(s.st_mode)},
      {"isDirectory", S_ISDIR(s.st_mode)},
      {"isSymlink", S_ISLNK(s.st_mode)},
      {"size", s.st_size},
      {"mtime", milliseconds(s.st_mtim)},
      {"atime", milliseconds(s.st_atim)},
      {"birthtime", nullptr},
      {"readonly", (s.st_mode & 0222) == 0},
      {"fileAttributes", nullptr},
      {"dev", s.st_dev},
      {"ino", s.st_ino},
      {"mode", s.st_mode},
      {"nlink", s.st_nlink},
      {"uid", s.st_uid},
      {"gid", s.st_gid},
      {"rdev", s.st_rdev},
      {"blksize", s.st_blksize},
      {"blocks", s.st_blocks},
  };
}

// The application's file scope, narrowed to the call's "within" folder when it names one.
PathScope scope_of(const PluginHost& host, const Args& args) {
  // This is built anew for each call, so narrowing one call to a folder has no effect on the next.
  // A missing or null "within" leaves the application's scope as it is.
  const PathScope scope = PathScope::application(host.home_dir(), host.app_data_dir());
  const auto within = args.optional_string("within");
  return within ? scope.confined_to(*within) : scope;
}

// One entry of a folder listing. Size and modification time are the target's
// for a link (0 and null when it leads nowhere).
Json dir_entry(const fs::directory_entry& entry) {
  struct stat link {
  }, target{};
  // Two lookups are needed: lstat describes the entry itself and tells whether it is a link, while
  // stat follows the link to what it points at. The mode is read only if lstat succeeded.
  const bool is_link = ::lstat(entry.path().c_str(), &link) == 0 && S_ISLNK(link.st_mode);
  const bool reached = ::stat(entry.path().c_str(), &target) == 0;
  // For a link that leads nowhere, "isSymlink" is true while "isFile" and "isDirectory" are both
  // false. A folder is listed with size 0, since only regular files report one. An entry that
  // cannot be examined stays in the listing instead of failing it.
  return {{"name", decode_utf8(entry.path().filename().string(), false)},
          {"isDirectory", reached && S_ISDIR(target.st_mode)},
          {"isFile", reached && S_ISREG(target.st_mode)},
          {"isSymlink", is_link},
          {"size", reached && S_ISREG(target.st_mode) ? static_cast<std::uint64_t>(target.st_size) : 0u},
          {"mtime", reached ? Json(milliseconds(target.st_mtim)) : Json(nullptr)}};
}

// Whole-file write with the options of write_file and write_text_file:
// append (default false), create (default true), createNew (default false).
void write_whole(const fs::path& target, const std::string& shown, const std::string& bytes, const Args& options) {
  const bool append = options.boolean("append", false);
  const bool create = options.boolean("create", true);
  const bool create_new = options.boolean("createNew", false);
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  // createNew takes precedence over create: it demands that the target is absent, and makes the
  // file even if create is false. With both false, a missing target is refused by the next line.
  if (create_new && exists) throw os_error("cannot write", shown, EEXIST);
  if (!create && !create_new && !exists) throw os_error("cannot write", shown, ENOENT);
  // Without append the old contents are replaced as a whole, so no descriptor needs to be opened
  // here.
  if (!append) {
    write_file_atomically(target, bytes, shown);
    return;
  }
  // An append cannot go through a replacing rename and writes to the file in place. The create
  // flag may be passed in all cases, because a call that forbids creation has already been refused
  // for a missing file.
  int raw = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_CREAT, 0666);
  if (raw < 0) throw os_error("cannot write", shown, errno);
  // From here on the object closes the descriptor, also when the write or the flush below throws.
  OpenFile file(raw, shown);
  file.write(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  // The data is flushed before the call is answered, so a failure to reach the disk is reported to
  // the page. The raw descriptor is still open, as its owner lives until the end of the function.
  if (::fsync(raw) != 0) throw os_error("cannot write", shown, errno);
}

}  // namespace

bool FsPlugin::invoke(PluginHost& host, const PluginCall& call, Reply reply) {
  using Body = std::function<Json(const Args&, const PathScope&)>;
  // The jobs below capture this reference, so the plugin has to outlive the work it has started.
  ResourceTable& resources = resources_;

  // The table is built once and shared by all calls. Its bodies capture nothing and receive the
  // arguments and the scope of the call at hand, so a worker can use an entry safely after this
  // method has returned.
  static const std::map<std::string, Body, std::less<>> commands = {
      {"read_file",
       [](const Args& a, const PathScope& scope) {
         const std::string path = a.string("path");
         // The scope check yields the path that is read, while the path as sent goes along for
         // error texts. The same pairing recurs in the commands below.
         return bytes_to_json(read_whole_file(scope.check(path), path, a.optional_count("maxBytes")));
       }},
      {"read_text_file",
       [](const Args& a, const PathScope& scope) {
         const std::string path = a.string("path");
         return Json(decode_utf8(read_whole_file(scope.check(path), path, a.optional_count("maxBytes"))));
       }},
      {"write_file",
       [](const Args& a, const PathScope& scope) {
         const std::string path = a.string("path");
         // The data and the options are fully read before anything is written, so a malformed
         // argument leaves the file untouched.
         const auto data = a.bytes("data");
         const Args options = a.object("options");
         write_whole(scope.check(path), path, std::string(data.begin(), data.end()), options);
         return Json(nullptr);
       }},
      {"write_text_file",
       [](const Args& a, const PathScope& scope) {
         const std::string path = a.string("path");
         const std::string contents = a.string("contents");
         const Args options = a.object("options");
         write_whole(scope.check(path), path, contents, options);
         return Json(nullptr);
       }},
      {"exists",
       [](const Args& a, const PathScope& scope) {
         const std::string path = a.string("path");
         struct stat s {};
         // Any failure of stat gives false, be it a missing file or a folder that may not be
         // searched.
         return Json(::stat(scope.check(path).c_str(), &s) == 0);
       }},
      {"stat",
       [](const Args& a, const PathScope& scope) {
         const std::string path = a.string("path");
         struct stat s {};
         if (::stat(scope.check(path).c_str(), &s) != 0) throw os_error("cannot stat", path, errno);
         return file_info(s);
       }},
      {"mkdir",
       [](const Args& a, const PathScope& scope) {
         const std::string path = a.string("path");
         const Args options = a.object("options");
         const bool recursive = options.boolean("recursive", false);
         const fs::path target = scope.check(path);
         if (!recursive) {
           // The plain form makes one folder: it fails if the parent is missing, and also if the
           // folder already exists.
           if (::mkdir(target.c_str(), 0777) != 0) throw os_error("cannot create folder", path, errno);
           return Json(nullptr);
         }
         std::error_code ec;
         // The recursive form makes missing parents as well and accepts a folder that is already
         // there.
         fs::create_directories(target, ec);
         if (ec) throw CommandError("cannot create folder " + path + ": " + ec.message());
         // Guards against a path that exists as something other than a folder, which then gets a
         // clear error.
         if (!fs::is_directory(target)) throw os_error("cannot create folder", path, ENOTDIR);
         return Json(nullptr);
       }},
      {"read_dir",
       [](const Args& a, const PathScope& scope) {
         const std::string path = a.string("path");
         const fs::path folder = scope.check(path);
         std::error_code ec;
         Json entries = Json::array();
         fs::directory_iterator it(folder, ec), end;
         // A failed step ends the loop and leaves its error in ec, so the entries gathered so far
         // are dropped and the call fails rather than giving a partial listing.
         for (; !ec && it != end; it.increment(ec)) entries.push_back(dir_entry(*it));
         if (ec) throw CommandError("cannot read folder " + path + ": " + ec.message());
         return entries;
       }},
      {"remove",
       [](const Args& a, const PathScope& scope) {
         const std::string path = a.string("path");
         const Args options = a.object("options");
         if (!options.boolean("recursive", false)) {
           // Links are resolved except in the last component, so removing a link removes the link
           // and not the file it points at.
           const fs::path target = scope.check(path, Follow::kAllButLast);
           // This removes a file or an empty folder; a folder with contents fails with an error.
           if (::remove(target.c_str()) != 0) throw os_error("cannot remove", path, errno);
           return Json(nullptr);
         }
         // Everything below the path goes as well, so the tree check is used in place of the
         // single-path one.
         const fs::path target = scope.check_tree(path, Follow::kAllButLast);
         std::error_code ec;
         // remove_all treats a missing path as success, hence the separate test. symlink_status
         // does not follow a link, so a dangling one still counts as present and can be removed.
         if (!fs::exists(fs::symlink_status(target))) throw os_error("cannot remove", path, ENOENT);
         fs::remove_all(target, ec);
         if (ec) throw CommandError("cannot remove " + path + ": " + ec.message());
         return Json(nullptr);
       }},
      {"rename",
       [](const Args& a, const PathScope& scope) {
         const std::string from = a.string("oldPath");
         const std::string to = a.string("newPath");
         // The result is not used, but reading it refuses an "options" value that is not an
         // object.
         a.object("options");
         // A folder moves with all its contents, so both ends get the tree check. The last
         // component is left unresolved, so a link is moved as a link.
         const fs::path source = scope.check_tree(from, Follow::kAllButLast);
         const fs::path target = scope.check_tree(to, Follow::kAllButLast);
         // An existing file at the target is replaced. A move between file systems is not possible
         // this way and fails with the system's error.
         if (::rename(source.c_str(), target.c_str()) != 0) {
           throw CommandError("cannot rename " + from + " to " + to + ": " + error_text(errno));
         }
         return Json(nullptr);
       }},
      {"copy_file",
       [](const Args& a, const PathScope& scope) {
         const std::string from = a.string("fromPath");
         const std::string to = a.string("toPath");
         a.object("options");
         const fs::path source = scope.check(from);
         const fs::path target = scope.check(to);
         struct stat s {};
         if (::stat(source.c_str(), &s) != 0) throw os_error("cannot copy", from, errno);
         // Folders, pipes and devices are refused here, before the read, which could block or
         // never end on some of them.
         if (!S_ISREG(s.st_mode)) throw CommandError("cannot copy " + from + ": not a file");
         // The source is held in memory in full before the target is written, so copying a file
         // onto itself does not lose its contents.
         const std::string bytes = read_whole_file(source, from);
         write_file_atomically(target, bytes, to);
         ::chmod(target.c_str(), s.st_mode & 07777);
         return Json(nullptr);
       }},
  };

  auto found = commands.find(call.command);
  if (found != commands.end()) {
    const Body& body = found->second;
    // Calls on one file are answered in the order the page made them; a move
    // or copy goes by the file it makes.
    std::string lane;
    if (call.args.is_object()) {
      // The keys are tried in this order and the first string wins. A rename from "a" to "b" uses
      // the lane "b", so a read of "b" that the page sends afterwards waits for the move.
      // Arguments that are no object leave the lane name empty, and the fault is reported by the
      // job.
      for (const char* key : {"newPath", "toPath", "path"}) {
        auto it = call.args.find(key);
        if (it != call.args.end() && it->is_string()) {
          // "a/./b" and "a/b" are one file; the scope check still sees the path as sent.
          lane = fs::path(it->get<std::string>()).lexically_normal().string();
          break;
        }
      }
    }
    // The job gets its own copy of the call, because the original may be gone when it runs. The
    // body can be held by reference, as it lives in the static table.
    lanes_.run(host, lane, [&host, &body, call, reply = std::move(reply)] {
      answer_now(reply, [&] {
        // The arguments are parsed inside the answered body, so a fault in them becomes a failure
        // reply and does not escape on the worker thread.
        const Args args(call.command, call.args);
        return body(args, scope_of(host, args));
      });
    });
    return true;
  }

  // Commands that hand out or use a resource.
  if (call.command == "open") {
    answer_later(host, std::move(reply), [&host, &resources, call] {
      const Args args(call.command, call.args);
      const std::string path = args.string("path");
      const Args o = args.object("options");
      const bool write = o.boolean("write", false), append = o.boolean("append", false);
      const bool truncate = o.boolean("truncate", false), create = o.boolean("create", false);
      const bool create_new = o.boolean("createNew", false);
      // Reading is the default only if neither write nor append is asked for: {} opens for
      // reading, {"write": true} for writing alone, and {"read": true, "append": true} for both.
      const bool read = o.boolean("read", !write && !append);
      // This is reached when "read" is false explicitly and nothing else is asked for.
      if (!read && !write && !append) o.fail("read", "one of read, write or append must be true");
      // These options change the file or create it, so they are refused for a file opened just for
      // reading.
      if ((truncate || create || create_new) && !write && !append) {
        o.fail("write", "truncate, create and createNew need write or append");
      }
      const fs::path target = scope_of(host, args).check(path);
      int flags = O_CLOEXEC;
      flags |= (write || append) ? (read ? O_RDWR : O_WRONLY) : O_RDONLY;
      if (append) flags |= O_APPEND;
      if (truncate) flags |= O_TRUNC;
      // createNew wins over create. Its exclusive flag lets the system test for the file and
      // create it in one step, and the open fails if the path exists.
      if (create_new)
        flags |= O_CREAT | O_EXCL;
      else if (create)
        flags |= O_CREAT;
      int fd = ::open(target.c_str(), flags, 0666);
      if (fd < 0) throw os_error("cannot open", path, errno);
      // The table entry now owns the descriptor, and the page receives the number under which
      // later writes find it.
      return Json(resources.add(std::make_shared<OpenFile>(fd, path)));
    });
    return true;
  }
  // Writes to one open file, and the lines of one reader, come in the order asked for.
  auto by_resource = [&call] {
    auto it = call.args.is_object() ? call.args.find("rid") : call.args.end();
    // A call with rid 7 gets the lane "rid:7". A missing rid gives "rid:", and the job then
    // reports the missing key.
    return "rid:" + (call.args.is_object() && it != call.args.end() ? it->dump() : std::string());
  };
  if (call.command == "write") {
    lanes_.run(host, by_resource(), [&resources, call, reply = std::move(reply)] {
      answer_now(reply, [&] {
        const Args args(call.command, call.args);
        const auto rid = args.rid("rid");
        const auto data = args.bytes("data");
        // The shared pointer keeps the file open during the write, even if its table entry is
        // closed meanwhile.
        auto file = resources.get<OpenFile>(rid);
        if (!file) throw CommandError("no open file with resource id " + std::to_string(rid));
        return Json(file->write(data));
      });
    });
    return true;
  }
  if (call.command == "read_text_file_lines") {
    answer_later(host, std::move(reply), [&host, &resources, call] {
      const Args args(call.command, call.args);
      const std::string path = args.string("path");
      const fs::path file = scope_of(host, args).check(path);
      struct stat s {};
      if (::stat(file.c_str(), &s) != 0) throw os_error("cannot read", path, errno);
      // Opening a folder as a stream can succeed and fail only on reading, which would look like
      // an empty file. Testing first gives a proper error.
      if (S_ISDIR(s.st_mode)) throw os_error("cannot read", path, EISDIR);
      const auto max_bytes = args.optional_count("maxBytes");
      // A file of exactly the limit passes: with maxBytes 100, 100 bytes are accepted and 101
      // refused. The size is compared once, before the reader is made, and for regular files
      // alone.
      if (max_bytes && S_ISREG(s.st_mode) && static_cast<std::uint64_t>(s.st_size) > *max_bytes) {
        throw CommandError(too_large_text(path, static_cast<std::uint64_t>(s.st_size), *max_bytes));
      }
      return Json(resources.add(std::make_shared<LineReader>(file, path)));
    });
    return true;
  }
  if (call.command == "read_text_file_lines_next") {
    lanes_.run(host, by_resource(), [&resources, call, reply = std::move(reply)] {
      answer_now(reply, [&] {
        const Args args(call.command, call.args);
        const auto rid = args.rid("rid");
        auto reader = resources.get<LineReader>(rid);
        if (!reader) throw CommandError("no line reader with resource id " + std::to_string(rid));
        auto line = reader->next();
        // The end of the file closes the reader, so the page need not do so after reading to the
        // end. Asking once more then fails with "no line reader". An empty line is different: it
        // comes as "" with done false.
        if (!line) {
          resources.close(rid);
          return Json{{"line", nullptr}, {"done", true}};
        }
        return Json{{"line", *line}, {"done", false}};
      });
    });
    return true;
  }
  // No branch matched, so the reply has not been moved or used and the caller can still answer the
  // call.
  return false;
}

}  // namespace tovrin_saphel_desktop_lib::plugins
