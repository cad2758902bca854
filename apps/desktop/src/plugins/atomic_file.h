#pragma once
// Whole-file writes that a crash cannot leave half done: the bytes go to a
// temporary file beside the target, are flushed to disk, and the temporary
// file then replaces the target in one rename.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace tovrin_saphel_desktop_lib::plugins {

// Replaces (or creates) `target` with `bytes`. An existing file keeps its
// permission bits; a new one gets 0666 less the process's umask. Throws
// CommandError ("cannot write {shown}: {reason}") and leaves the target as it
// was on any failure.
void write_file_atomically(const std::filesystem::path& target, std::span<const char> bytes, const std::string& shown);

// The bytes of a whole file. Throws CommandError ("cannot read {shown}: ...").
// With `max_bytes`, a larger file is refused before any of it is read (and a
// file that grows past it while it is read is refused too) with
// "file too large: {shown} holds {size} bytes, more than {max_bytes}".
std::string read_whole_file(const std::filesystem::path& file, const std::string& shown,
                            std::optional<std::uint64_t> max_bytes = std::nullopt);

// The refusal of a file over a read's limit.
std::string too_large_text(const std::string& shown, std::uint64_t size, std::uint64_t max_bytes);

// The text of errno `err`, as "No such file or directory".
std::string error_text(int err);

}  // namespace tovrin_saphel_desktop_lib::plugins
