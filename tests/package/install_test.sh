#!/usr/bin/env bash
# Builds the Debian package from a build tree, unpacks it into a temporary root (as dpkg would
# install it, without touching the machine) and runs the installed game from there: its
# version, the content it finds by itself, and a short headless script.
#   install_test.sh BUILD_DIR WORK_DIR VERSION APP_ID HAS_MAN_PAGE HAS_DESKTOP SCRIPT
set -euo pipefail
build=$1 work=$2 version=$3 app=$4 has_man=$5 has_desktop=$6 script=$7

fail() { echo "install test: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/package/*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $work/package"
deb=${debs[0]}

# The libraries it links are the package's dependencies.
depends=$(dpkg-deb --field "$deb" Depends)
wanted=(libc6 libstdc++6 libsqlite3-0 libbullet)
if [ "$has_desktop" = 1 ]; then wanted+=(libsdl2-2.0-0 libgl1); fi
for dep in "${wanted[@]}"; do
  grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "package version is not $version"

root=$work/root
dpkg-deb -x "$deb" "$root"
files=(usr/bin/haulage usr/share/haulage/scenes.json usr/share/haulage/config.json
  "usr/share/applications/$app.desktop" "usr/share/metainfo/$app.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$app.svg" "usr/share/icons/hicolor/48x48/apps/$app.png"
  "usr/share/icons/hicolor/256x256/apps/$app.png")
if [ "$has_man" = 1 ]; then files+=(usr/share/man/man6/haulage.6.gz); fi
for f in "${files[@]}"; do
  [ -s "$root/$f" ] || fail "the package has no $f"
done
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app.metainfo.xml" ||
  fail "the metainfo has no release entry for version $version"
if [ "$has_man" = 1 ]; then
  zcat "$root/usr/share/man/man6/haulage.6.gz" | grep -q 'max\\-frames' || fail "the manual page lacks the options"
fi

# The installed binary finds the installed content without being told.
unset HAULAGE_ASSETS
bin=$root/usr/bin/haulage
out=$("$bin" --version) || fail "--version failed"
[[ "$(head -n 1 <<<"$out")" == "haulage $version (commit "*")" ]] || fail "--version says: $out"
libraries=(SQLite Bullet fmt)
if [ "$has_desktop" = 1 ]; then libraries+=(SDL2 "Dear ImGui"); fi
for library in "${libraries[@]}"; do
  grep -q "^$library [0-9]" <<<"$out" || fail "--version names no $library version: $out"
done
out=$("$bin" validate) || fail "validate failed: $out"
[ "$out" = "$root/usr/share/haulage: every scene and prefab is valid" ] || fail "validate used other content: $out"
out=$("$bin" script "$script") || fail "the script failed: $out"
[ "$(tail -n 1 <<<"$out")" = "1 passed, 0 failed" ] || fail "the script says: $out"
echo "install test: $(basename "$deb") installs and runs"
