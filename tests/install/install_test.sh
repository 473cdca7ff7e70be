#!/usr/bin/env bash
# The installed Quarnel: the desktop files validate, `cmake --install` into a temporary prefix gives a
# working quarnel-cli that finds its data files in share/quarnel, and the MIME types register.
# usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
source="$(cd "$2" && pwd)"
desktop="$source/resources/desktop"
id=org.brindlecote.Quarnel
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

desktop-file-validate "$desktop/$id.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$desktop/$id.metainfo.xml" || fail "the AppStream metainfo does not validate"
xmllint --noout "$desktop/$id.xml" || fail "the MIME type file is no XML"
rsvg-convert -w 64 -h 64 "$desktop/$id.svg" -o "$work/icon.png" || fail "the icon does not render"
[[ -s "$work/icon.png" ]] || fail "the icon renders empty"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }
for file in bin/quarnel-cli share/quarnel/w.dtd share/quarnel/wm.dtd share/quarnel/prefabs.txt \
            share/applications/$id.desktop share/icons/hicolor/scalable/apps/$id.svg \
            share/mime/packages/$id.xml share/metainfo/$id.metainfo.xml; do
  [[ -f "$prefix/$file" ]] || fail "$file is not installed"
done
for program in quarnel quarnel-lite; do
  [[ ! -x "$build/bin/$program" || -x "$prefix/bin/$program" ]] || fail "bin/$program is not installed"
done
[[ ! -e "$prefix/bin/w.dtd" ]] || fail "data files belong in share/quarnel, not in bin"
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "the installed desktop entry"

# The installed quarnel-cli reads the schemas from share/quarnel: a new map needs them.
cd "$work"
"$prefix/bin/quarnel-cli" package new "$work/new.gck" --name canyon --type 13 >"$work/new.log" 2>&1 ||
  { cat "$work/new.log"; fail "the installed quarnel-cli cannot make a map"; }
"$prefix/bin/quarnel-cli" package info "$work/new.gck" >"$work/info.json" || fail "package info"
grep -q '"objectsFileName": *"w_M_Mecc_canyon.bin"' "$work/info.json" || { cat "$work/info.json"; fail "package info output"; }
HOME="$work/home" XDG_CONFIG_HOME= WINEPREFIX= "$prefix/bin/quarnel-cli" game find >"$work/find.json" 2>/dev/null ||
  fail "game find"
grep -q '"gameFolder": *null' "$work/find.json" || { cat "$work/find.json"; fail "game find output"; }

# The desktop entry's command opens a package; a second start is simply a second editor window; a terrain
# starts a new map on it, which first asks for the map's names.
if [[ -x "$prefix/bin/quarnel" ]] && command -v xwininfo >/dev/null 2>&1 && command -v xvfb-run >/dev/null 2>&1; then
  exec_line="$(sed -n 's/^Exec=//p' "$prefix/share/applications/$id.desktop")"
  cp "$work/new.gck" "$work/second.gck"
  "$prefix/bin/quarnel-cli" gti new "$work/terrain.gti" --default >/dev/null || fail "gti new"
  cat >"$work/two.sh" <<SCRIPT
set -u
export HOME="$work/home" XDG_CONFIG_HOME= WINEPREFIX= PATH="$prefix/bin:\$PATH"
${exec_line/\%f/"$work/new.gck"} & first=\$!
${exec_line/\%f/"$work/second.gck"} & second=\$!
${exec_line/\%f/"$work/terrain.gti"} & third=\$!
for i in \$(seq 1 600); do
  tree="\$(xwininfo -root -tree)"
  if [[ "\$tree" == *"Quarnel 5.4 - $work/new.gck"* && "\$tree" == *"Quarnel 5.4 - $work/second.gck"* &&
        "\$tree" == *'"Map names"'* ]]; then
    kill \$first \$second \$third; exit 0
  fi
  sleep 0.1
done
xwininfo -root -tree >&2; kill \$first \$second \$third; exit 1
SCRIPT
  if [[ -n "${DISPLAY:-}" ]]; then bash "$work/two.sh"; else xvfb-run -a -s '-screen 0 1280x1024x24' bash "$work/two.sh"; fi ||
    fail "the desktop entry's command did not open two packages in two windows and a terrain as a new map"
fi

# The MIME types register, so file managers offer Quarnel for map packages.
update-mime-database "$prefix/share/mime" || fail "update-mime-database"
grep -q 'application/x-giants-map-package:\*\.gck' "$prefix/share/mime/globs2" || fail "*.gck is not registered"
grep -q 'application/x-giants-terrain:\*\.gti' "$prefix/share/mime/globs2" || fail "*.gti is not registered"
# The Debian package holds the same files and depends on the runtime libraries.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack -G DEB"; }
deb="$(ls "$work"/deb/quarnel_*.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
contents="$(dpkg-deb -c "$deb")"
[[ "$depends" == *libqt6widgets6* ]] || fail "the package does not depend on the Qt libraries: $depends"
[[ "$depends" == *libzip4* ]] || fail "the package does not depend on libzip: $depends"
[[ "$contents" == *./usr/share/quarnel/w.dtd* ]] || fail "the package lacks the data files"
[[ "$contents" == *./usr/share/applications/$id.desktop* ]] || fail "the package lacks the desktop entry"
echo "install test passed"
