#pragma once
// Z85 text for binary keys, and the per-launch invoke key.
#include <cstdint>
#include <span>
#include <string>

namespace tovrin_saphel_desktop_lib::shell {

// Encodes `bytes` (a multiple of four long) as Z85: each big-endian group of
// four bytes becomes five base-85 digits, most significant first.
std::string z85_encode(std::span<const std::uint8_t> bytes);

// Sixteen bytes from the system entropy source as 20 characters of Z85.
// Throws std::system_error when the entropy source fails.
std::string make_invoke_key();

}  // namespace tovrin_saphel_desktop_lib::shell
