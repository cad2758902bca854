#pragma once
// The page build folder, compressed into the executable at build time.
#include "shell/asset_table.h"

namespace tovrin_saphel_desktop_lib::generated {

const shell::AssetTable& embedded_assets();

}  // namespace tovrin_saphel_desktop_lib::generated
