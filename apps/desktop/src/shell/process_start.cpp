#include "shell/process_start.h"

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace tovrin_saphel_desktop_lib::shell {

void limit_allocator_arenas() {
  // Each thread that allocates would otherwise get an arena of its own, up to
  // eight for each core, and the session's streaming threads keep theirs
  // (about 20 MB the host holds for as long as it runs) after a player left.
  mallopt(M_ARENA_MAX, kAllocatorArenas);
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
