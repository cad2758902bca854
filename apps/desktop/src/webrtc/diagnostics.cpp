/*
 * Builds each diagnostic line in full before taking a lock shared by all callers, then writes it
 * to standard error in one go.
 */
#include "webrtc/diagnostics.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace tovrin_saphel_desktop_lib::webrtc {

void log_line(std::string_view text) {
  static std::mutex mutex;
  std::string line;
  // The two extra characters are the space and the newline.
  line.reserve(kLogTag.size() + text.size() + 2);
  line.append(kLogTag).append(" ").append(text);
  // One line, whatever the text holds.
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  line.push_back('\n');
  std::lock_guard lock(mutex);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace tovrin_saphel_desktop_lib::webrtc
