#pragma once
// What the process does before anything else: the three standard streams
// open, broken pipes ignored, the main thread named "main".
namespace tovrin_saphel_desktop_lib::shell {

void prepare_process();

}  // namespace tovrin_saphel_desktop_lib::shell
