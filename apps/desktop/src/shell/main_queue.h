#pragma once
// Work handed to the main (GLib default context) thread from any thread, run
// in the order it was posted, never synchronously inside the caller.
#include <functional>

namespace tovrin_saphel_desktop_lib::shell {

void post_to_main(std::function<void()> task);

}  // namespace tovrin_saphel_desktop_lib::shell
