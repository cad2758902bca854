#include "shell/process_start.h"

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

namespace tovrin_saphel_desktop_lib::shell {

void limit_allocator_arenas() {
  // A limit of the user's own has been read by the allocator already, and the
  // processes started from here read it too.
  if (std::getenv("MALLOC_ARENA_MAX") != nullptr) return;
  // Each thread that allocates would otherwise get an arena of its own, up to
  // eight for each core, and keep what it grew to: the session's streaming
  // threads in the host, the engine's and the rasteriser's threads in the web
  // process (with a player joined, some 15 MB of written pages in the host
  // and 20 to 35 MB in the web process).
  mallopt(M_ARENA_MAX, kAllocatorArenas);
  // The web and network processes read it as they start.
  ::setenv("MALLOC_ARENA_MAX", std::to_string(kAllocatorArenas).c_str(), 1);
}

void prepare_process() {
  limit_allocator_arenas();
  // A closed standard stream would hand its number to the next file opened,
  // and diagnostics would land in it.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (opened != -1 && opened != fd) {
        dup2(opened, fd);
        close(opened);
      }
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
  pthread_setname_np(pthread_self(), "main");
}

}  // namespace tovrin_saphel_desktop_lib::shell
