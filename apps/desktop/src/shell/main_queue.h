#pragma once
// Work handed to the main (GLib default context) thread from any thread, run
// in the order it was posted, never synchronously inside the caller.
#include <functional>

namespace tovrin_saphel_desktop_lib::shell {

void post_to_main(std::function<void()> task);

// Runs `task` on the main thread once the posted tasks now being run are
// done: called from one of them, at the end of that same batch (no further
// turn of the main loop); from anywhere else, as post_to_main does.
void post_to_main_after_batch(std::function<void()> task);

}  // namespace tovrin_saphel_desktop_lib::shell
