#pragma once
// The messages between the host and the web process's collector module.
namespace tovrin_saphel_page_memory {

// Host → web process: collect the page's garbage.
inline constexpr char kCollectMessage[] = "saphel-collect-garbage";
// The answer once a full collection has run since the request.
inline constexpr char kCollectedReply[] = "saphel-garbage-collected";
// The answer when the engine could only be told the heap was abandoned.
inline constexpr char kReportedReply[] = "saphel-garbage-reported";
// The answer when the page has no frame to collect in.
inline constexpr char kNoPageReply[] = "saphel-no-page";

// The module's folder beside the host's executable, and the module in it.
inline constexpr char kExtensionFolder[] = "web-extensions";
inline constexpr char kExtensionModule[] = "libsaphel-page-memory.so";

}  // namespace tovrin_saphel_page_memory
