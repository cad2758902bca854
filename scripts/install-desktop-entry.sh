#!/usr/bin/env bash
# Installs, for this user, the desktop entry that starts this clone's app
# (scripts/launch.sh) and the application icon, so that TovrinSaphel shows
# in the desktop's launcher with its icon and its window is matched to it:
#   ${XDG_DATA_HOME:-~/.local/share}/applications/com.halvedrin.tovrinsaphel.desktop
#   ${XDG_DATA_HOME:-~/.local/share}/icons/hicolor/<size>/apps/com.halvedrin.tovrinsaphel.png
# Safe to rerun; run by scripts/run.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
id="com.halvedrin.tovrinsaphel"
data="${XDG_DATA_HOME:-}"
[[ "$data" == /* ]] || data="$HOME/.local/share"   # a relative XDG_DATA_HOME is ignored
icons="$root/apps/desktop/icons"

for pair in "32x32:32x32.png" "128x128:128x128.png" "256x256:128x128@2x.png"; do
  install -D -m 644 "$icons/${pair#*:}" "$data/icons/hicolor/${pair%%:*}/apps/$id.png"
done

# One argument of Exec as the desktop entry format wants it: as it is when
# it holds only plain characters; otherwise inside double quotes, where
# backslash, double quote, backtick and dollar are escaped with a backslash,
# then every backslash is written twice (the string escape); a percent sign
# is written twice.
exec_arg() {
  local s="$1"
  if [[ "$s" =~ ^[A-Za-z0-9/._+-]+$ ]]; then
    printf '%s' "$s"
    return
  fi
  s="${s//\\/\\\\\\\\}"
  s="${s//\"/\\\\\"}"
  s="${s//\`/\\\\\`}"
  s="${s//\$/\\\\\$}"
  s="${s//%/%%}"
  printf '"%s"' "$s"
}

entry="$data/applications/$id.desktop"
mkdir -p "$(dirname "$entry")"
cat >"$entry.tmp" <<ENTRY
[Desktop Entry]
Type=Application
Version=1.5
Name=TovrinSaphel
GenericName=Virtual Tabletop
Comment=Author rules, keep campaigns and play Tovrin together
Exec=$(exec_arg "$root/scripts/launch.sh")
Icon=$id
Terminal=false
Categories=Game;RolePlaying;
StartupNotify=true
StartupWMClass=$id
ENTRY
mv "$entry.tmp" "$entry"

# Caches that already exist are refreshed (a stale one would hide the new
# files); none is made where there was none. Launchers also rescan.
if [ -f "$data/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
  gtk-update-icon-cache -q -f -t "$data/icons/hicolor" 2>/dev/null || true
fi
if [ -f "$data/applications/mimeinfo.cache" ] && command -v update-desktop-database >/dev/null; then
  update-desktop-database -q "$data/applications" 2>/dev/null || true
fi
echo "[install] desktop entry: $entry"
