/*
 * Replaces files as a whole and reads them with an optional size limit, reporting failures as
 * CommandError with a caller-supplied display name instead of the real path. A write goes to a
 * temporary file beside the target, is flushed to disk and then renamed over it, so a reader finds
 * either the old content or the new, not a half-written mix. Descriptors are held by a small owner
 * that closes them on every exit, including throws.
 */
#include "plugins/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "plugins/command_args.h"

namespace tovrin_saphel_desktop_lib::plugins {

namespace fs = std::filesystem;

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting the close's own error (a delayed write error).
  int close() {
    // The descriptor is forgotten even when close fails, so the destructor cannot close a number
    // that another thread may have been given since.
    int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

// The process's umask, read without changing it (umask(2) can only set).
mode_t current_umask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The field is octal text, hence base 8: "0022" gives 18, the same as 022.
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  return 022;
}

}  // namespace

std::string error_text(int err) {
  char buffer[256];
  // This is the GNU strerror_r, which returns the text and may leave the buffer unused, so the
  // returned pointer is what gets copied.
  return std::string(strerror_r(err, buffer, sizeof buffer));
}

void write_file_atomically(const fs::path& target, std::span<const char> bytes, const std::string& shown) {
  auto fail = [&](int err) { return CommandError("cannot write " + shown + ": " + error_text(err)); };
  const fs::path folder = target.parent_path();
  // The temporary file shares the target's folder because rename cannot cross file systems.
  // mkostemp overwrites the six X's in place, so the string afterwards holds the real name.
  std::string name_template = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  int raw = ::mkostemp(name_template.data(), O_CLOEXEC);
  if (raw < 0) throw fail(errno);
  FileDescriptor fd(raw);
  const fs::path temporary(name_template);
  // Takes the error number by value, so the unlink cannot overwrite the errno being reported.
  auto abandon = [&](int err) {
    ::unlink(temporary.c_str());
    return fail(err);
  };

  struct stat existing {};
  // A new file gets the usual default, for example 0666 with umask 022 gives 0644; an existing
  // target's permission bits replace it below. mkostemp creates the file as 0600, so the mode must
  // be set explicitly.
  mode_t mode = 0666 & ~current_umask();
  if (::stat(target.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) throw abandon(EISDIR);
    mode = existing.st_mode & 07777;
  }
  if (::fchmod(fd.get(), mode) != 0) throw abandon(errno);

  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw abandon(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the new name on
  // incomplete content.
  if (::fsync(fd.get()) != 0) throw abandon(errno);
  if (fd.close() != 0) throw abandon(errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) throw abandon(errno);

  // Make the rename itself durable.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    FileDescriptor dir_fd(dir);
    ::fsync(dir_fd.get());
  }
}

std::string too_large_text(const std::string& shown, std::uint64_t size, std::uint64_t max_bytes) {
  return "file too large: " + shown + " holds " + std::to_string(size) + " bytes, more than " +
         std::to_string(max_bytes);
}

std::string read_whole_file(const fs::path& file, const std::string& shown, std::optional<std::uint64_t> max_bytes) {
  int raw = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (raw < 0) throw CommandError("cannot read " + shown + ": " + error_text(errno));
  FileDescriptor fd(raw);
  struct stat info {};
  if (::fstat(fd.get(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) throw CommandError("cannot read " + shown + ": " + error_text(EISDIR));
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // Refuses an oversized regular file before reading it. The loop checks again, because a file
    // can grow meanwhile and other kinds report no useful size.
    if (max_bytes && S_ISREG(info.st_mode) && size > *max_bytes) {
      throw CommandError(too_large_text(shown, size, *max_bytes));
    }
  }
  std::string out;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw CommandError("cannot read " + shown + ": " + error_text(errno));
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    if (max_bytes && out.size() > *max_bytes) throw CommandError(too_large_text(shown, out.size(), *max_bytes));
  }
  return out;
}

}  // namespace tovrin_saphel_desktop_lib::plugins
