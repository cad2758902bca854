// The process entry of the desktop host.
#include "lib.h"
#include "shell/process_start.h"

int main() {
  tovrin_saphel_desktop_lib::shell::prepare_process();
  tovrin_saphel_desktop_lib::start_application();
  return 0;
}
