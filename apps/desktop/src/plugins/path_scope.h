#pragma once
// The file scope of the fs plugin: which paths the page may touch.
//
// Patterns are absolute paths that may begin with "$HOME" (the user's home
// folder) or "$APPDATA" (the application's data folder); any other leading
// "$NAME" is no variable and stays literal, so such a pattern matches no
// absolute path. Matching is by path component: "*" and "?" never cross a "/",
// "**" stands for any number of folders (none included, so "a/**" also covers
// "a" itself), and "[...]" is a character class. With
// requireLiteralLeadingDot false, wildcards also match names beginning with
// ".". A path is allowed when an allow pattern matches it and no deny
// pattern does.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin_saphel_desktop_lib::plugins {

class PathScope {
 public:
  // What a check resolves: every symlink, or every one but the last component
  // (for commands that act on a link itself: remove, rename).
  enum class Follow { kAll, kAllButLast };

  PathScope(std::vector<std::string> allow, std::vector<std::string> deny, const std::filesystem::path& home,
            const std::filesystem::path& app_data, bool require_literal_leading_dot);

  // The application's scope: allow "$HOME/**", deny the credential and browser
  // profile locations.
  static PathScope application(const std::filesystem::path& home, const std::filesystem::path& app_data);
  static const std::vector<std::string>& application_allow();
  static const std::vector<std::string>& application_deny();

  // Makes `path` absolute ("~" and "~/..." name the home folder; any other
  // relative path is refused), normalises it and resolves the symlinks of its
  // existing part. Throws CommandError "forbidden path: {path}" unless both
  // the written form and the resolved form are allowed; returns the resolved
  // form, the one to act on.
  std::filesystem::path check(std::string_view path, Follow follow = Follow::kAll) const;

  // The same scope narrowed to one folder: a path is then also refused unless
  // it lies inside that folder both as written and once its links are
  // resolved, so a link inside the folder that leads out of it is refused
  // like a path outside the scope. The folder must itself be allowed.
  PathScope confined_to(std::string_view folder) const;

  // As check, and also refuses a folder that holds a denied location, for
  // commands that move or delete a whole tree.
  std::filesystem::path check_tree(std::string_view path, Follow follow) const;

  // Pattern test of one absolute, normalised path (no file-system access).
  bool allows(const std::filesystem::path& absolute) const;

 private:
  using Components = std::vector<std::string>;
  struct Resolved {
    std::filesystem::path written;   // absolute, lexically normal
    std::filesystem::path resolved;  // symlinks of the existing part resolved
  };
  Resolved resolve(std::string_view path, Follow follow) const;
  bool any_match(const std::vector<Components>& patterns, const Components& path, bool prefix) const;
  bool match(const Components& pattern, std::size_t i, const Components& path, std::size_t j, bool prefix) const;

  std::vector<Components> allow_;
  std::vector<Components> deny_;
  std::filesystem::path home_;
  int fnmatch_flags_;
  struct Confinement {
    std::string shown;               // as the caller wrote it
    std::filesystem::path written;   // absolute, lexically normal
    std::filesystem::path resolved;  // its links resolved
  };
  std::optional<Confinement> confinement_;
};

// A path as error texts show it: a NUL byte appears as "\0".
std::string shown_path(std::string_view path);

}  // namespace tovrin_saphel_desktop_lib::plugins
