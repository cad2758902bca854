#pragma once
// What the process does before anything else: the three standard streams
// open, broken pipes ignored, the main thread named "main", the allocator's
// arenas limited.
namespace tovrin_saphel_desktop_lib::shell {

// The allocator's arenas the host's threads share: the main thread's and one more.
inline constexpr int kAllocatorArenas = 2;

// Has every thread of the process share at most kAllocatorArenas arenas
// (threads that allocate for the first time after it), and the processes it
// starts from then on too (MALLOC_ARENA_MAX). Where MALLOC_ARENA_MAX is set
// already, the user's limit holds for all of them.
void limit_allocator_arenas();

void prepare_process();

}  // namespace tovrin_saphel_desktop_lib::shell
