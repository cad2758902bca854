// The invoke key the shell's tests give the routers they build.
#pragma once

namespace shell_tests {

inline constexpr const char* kKey = "0123456789abcdefghij";

}  // namespace shell_tests
