/*
 * Decides whether a path may be used by matching its components against allow and deny patterns.
 * The constructor expands the patterns once into component lists; a check then resolves the given
 * path into a written and a resolved form, and both must pass the patterns and any confinement.
 * The tree check adds a second pass that looks for denied places below the path. Refusals are
 * thrown as CommandError, while the plain pattern test returns a bool.
 */
#include "plugins/path_scope.h"

#include <fnmatch.h>

#include <system_error>

#include "plugins/command_args.h"

namespace tovrin_saphel_desktop_lib::plugins {

namespace fs = std::filesystem;

namespace {

// Splits an absolute path into its components, without the root.
std::vector<std::string> components_of(const fs::path& absolute) {
  std::vector<std::string> out;
  for (const auto& part : absolute.relative_path()) {
    if (!part.empty()) out.push_back(part.string());
  }
  return out;
}

// A folder's components as literal pattern components.
std::vector<std::string> escaped_components(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& part : components_of(folder)) {
    std::string escaped;
    for (char c : part) {
      // A folder named "a[1]" becomes "a\[1\]", so fnmatch compares the brackets as plain
      // characters instead of reading a character class.
      if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') escaped.push_back('\\');
      escaped.push_back(c);
    }
    out.push_back(std::move(escaped));
  }
  return out;
}

}  // namespace

std::string shown_path(std::string_view path) {
  std::string out;
  for (char c : path) {
    if (c == '\0')
      out += "\\0";
    else
      out += c;
  }
  return out;
}

namespace {

// Absolute and lexically normal, without a trailing separator.
fs::path normal_form(const fs::path& absolute) {
  fs::path p = absolute.lexically_normal();
  // "/a/b/" has an empty filename and becomes "/a/b". The root has no relative path and stays as
  // it is.
  if (p.has_relative_path() && p.filename().empty()) p = p.parent_path();
  return p;
}

}  // namespace

PathScope::PathScope(std::vector<std::string> allow, std::vector<std::string> deny, const fs::path& home,
                     const fs::path& app_data, bool require_literal_leading_dot)
    : home_(home), fnmatch_flags_(require_literal_leading_dot ? FNM_PERIOD : 0) {
  // A variable stands for its folder as written and as its symlinks resolve,
  // so that a home folder reached through a link is still the home folder.
  auto variants = [](const fs::path& folder) {
    std::vector<std::vector<std::string>> out{escaped_components(normal_form(folder))};
    std::error_code ec;
    fs::path real = fs::weakly_canonical(folder, ec);
    // If resolving fails, only the written form is used; if both forms agree, a second copy would
    // add nothing.
    if (!ec && normal_form(real) != normal_form(folder)) out.push_back(escaped_components(real));
    return out;
  };
  const auto home_forms = variants(home);
  const auto app_data_forms = variants(app_data);

  auto expand = [&](const std::string& pattern, std::vector<Components>& into) {
    std::string_view rest = pattern;
    const std::vector<std::vector<std::string>>* base = nullptr;
    for (auto [name, forms] : {std::pair{std::string_view("$HOME"), &home_forms},
                               std::pair{std::string_view("$APPDATA"), &app_data_forms}}) {
      // The name must be followed by "/" or the end, so "$HOMES/x" is not taken for "$HOME".
      if (rest.substr(0, name.size()) == name && (rest.size() == name.size() || rest[name.size()] == '/')) {
        base = forms;
        rest.remove_prefix(name.size());
        break;
      }
    }
    if (!base) {
      // Not an absolute pattern: it can match no absolute path.
      if (rest.empty() || rest.front() != '/') return;
      into.push_back(components_of(fs::path(std::string(rest))));
      return;
    }
    for (const auto& prefix : *base) {
      Components c = prefix;
      for (auto& part : components_of(fs::path("/" + std::string(rest)))) c.push_back(part);
      into.push_back(std::move(c));
    }
  };
  for (const auto& p : allow) expand(p, allow_);
  for (const auto& p : deny) expand(p, deny_);
}

const std::vector<std::string>& PathScope::application_allow() {
  static const std::vector<std::string> allow = {"$HOME/**"};
  return allow;
}

const std::vector<std::string>& PathScope::application_deny() {
  static const std::vector<std::string> deny = {
      "$HOME/.ssh/**",
      "$HOME/.gnupg/**",
      "$HOME/.gpg/**",
      "$HOME/.aws/**",
      "$HOME/.kube/**",
      "$HOME/.docker/**",
      "$HOME/.npmrc",
      "$HOME/.netrc",
      "$HOME/.git-credentials",
      "$HOME/.config/chromium/**",
      "$HOME/.config/google-chrome/**",
      "$HOME/.mozilla/**",
      "$HOME/.config/BraveSoftware/**",
      "$HOME/Library/Keychains/**",
      "$HOME/Library/Application Support/Google/Chrome/**",
      "$HOME/Library/Application Support/Chromium/**",
      "$HOME/Library/Application Support/Firefox/**",
      "$HOME/Library/Application Support/BraveSoftware/**",
      "$HOME/Library/Cookies/**",
      "$APPDATA/Google/Chrome/**",
      "$APPDATA/Chromium/**",
      "$APPDATA/Mozilla/Firefox/**",
      "$APPDATA/BraveSoftware/**",
      "$LOCALAPPDATA/Google/Chrome/**",
      "$LOCALAPPDATA/Chromium/**",
      "$LOCALAPPDATA/Mozilla/Firefox/**",
      "$LOCALAPPDATA/BraveSoftware/**",
  };
  return deny;
}

PathScope PathScope::application(const fs::path& home, const fs::path& app_data) {
  return PathScope(application_allow(), application_deny(), home, app_data, false);
}

bool PathScope::match(const Components& pattern, std::size_t i, const Components& path, std::size_t j,
                      bool prefix) const {
  if (i == pattern.size()) return j == path.size();
  // Prefix mode asks whether the path could be an ancestor of a match: {"home", "u"} succeeds
  // against {"home", "u", ".ssh", "**"} because the path ran out first.
  if (prefix && j == path.size()) return true;  // something below the path may match
  if (pattern[i] == "**") {
    if (match(pattern, i + 1, path, j, prefix)) return true;
    // "**" first tries to stand for nothing, then swallows one component and tries again at the
    // same pattern position.
    return j < path.size() && match(pattern, i, path, j + 1, prefix);
  }
  if (j == path.size()) return false;
  // The leading-dot flag matters only here; "**" skips components without calling fnmatch, so it
  // covers dot names under either setting.
  if (fnmatch(pattern[i].c_str(), path[j].c_str(), fnmatch_flags_) != 0) return false;
  return match(pattern, i + 1, path, j + 1, prefix);
}

bool PathScope::any_match(const std::vector<Components>& patterns, const Components& path, bool prefix) const {
  for (const auto& p : patterns) {
    if (match(p, 0, path, 0, prefix)) return true;
  }
  return false;
}

bool PathScope::allows(const fs::path& absolute) const {
  const Components c = components_of(normal_form(absolute));
  return any_match(allow_, c, false) && !any_match(deny_, c, false);
}

PathScope::Resolved PathScope::resolve(std::string_view path, Follow follow) const {
  const std::string given(path);
  auto forbidden = [&] { return CommandError("forbidden path: " + shown_path(path)); };
  // System calls stop at a NUL byte, so the name checked would differ from the name opened.
  if (given.empty() || given.find('\0') != std::string::npos) throw forbidden();

  fs::path absolute;
  if (given == "~") {
    absolute = home_;
  } else if (given.rfind("~/", 0) == 0) {
    absolute = home_ / given.substr(2);
  } else {
    absolute = fs::path(given);
  }
  if (!absolute.is_absolute()) throw forbidden();

  Resolved out;
  out.written = normal_form(absolute);
  std::error_code ec;
  // Links are resolved from the path before lexical normalising. In "/a/link/../b" the ".."
  // applies to the link's target, whereas the written form is simply "/a/b".
  fs::path raw = absolute;
  if (raw.has_relative_path() && raw.filename().empty()) raw = raw.parent_path();
  const fs::path name = raw.filename();
  // "." and ".." name no entry of their own, so such paths are resolved in full even when the last
  // link is to be kept.
  if (follow == Follow::kAllButLast && !name.empty() && name != "." && name != "..") {
    out.resolved = normal_form(fs::weakly_canonical(raw.parent_path(), ec) / name);
  } else {
    out.resolved = normal_form(fs::weakly_canonical(raw, ec));
  }
  if (ec) throw CommandError("cannot resolve " + given + ": " + ec.message());
  return out;
}

namespace {

// Whether `path` is `folder` or lies below it (both absolute and normal).
bool is_within(const fs::path& path, const fs::path& folder) {
  // Comparing whole components keeps "/a/bc" from counting as inside "/a/b", which a string prefix
  // test would accept.
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

}  // namespace

fs::path PathScope::check(std::string_view path, Follow follow) const {
  Resolved r = resolve(path, follow);
  // Testing both forms refuses an allowed name that links to a denied place, and also a denied
  // name that links to an allowed one.
  if (!allows(r.written) || !allows(r.resolved)) {
    throw CommandError("forbidden path: " + shown_path(path));
  }
  if (confinement_ &&
      (!is_within(r.written, confinement_->written) || !is_within(r.resolved, confinement_->resolved))) {
    throw CommandError("forbidden path: " + shown_path(path) + " (outside " + confinement_->shown + ")");
  }
  return r.resolved;
}

PathScope PathScope::confined_to(std::string_view folder) const {
  PathScope narrowed = *this;
  narrowed.confinement_.reset();
  Resolved r = narrowed.resolve(folder, Follow::kAll);
  if (!allows(r.written) || !allows(r.resolved)) throw CommandError("forbidden path: " + shown_path(folder));
  // Both forms of the folder are kept because check compares like with like: for a folder reached
  // through a link, a written path would not lie under the resolved folder.
  narrowed.confinement_ = Confinement{shown_path(folder), r.written, r.resolved};
  return narrowed;
}

fs::path PathScope::check_tree(std::string_view path, Follow follow) const {
  fs::path resolved = check(path, follow);
  Resolved r = resolve(path, follow);
  for (const fs::path* p : {&r.written, &r.resolved}) {
    if (any_match(deny_, components_of(*p), true)) {
      throw CommandError("forbidden path: " + shown_path(path));
    }
  }
  return resolved;
}

}  // namespace tovrin_saphel_desktop_lib::plugins
