#!/usr/bin/env bash
# cmake --install into a temporary prefix, then, from another folder: the
# installed program and tools answer --version, the program finds its help
# pages, tips and sound in the prefix (a data folder's own tips win), the
# printing tool prints, the menu entry and the metainfo pass their
# validators, every icon size is there and every manual page renders without
# a warning.
#
#   check_install.sh BUILD_DIR VERSION APP_ID SAMPLE_DATAFILE
set -euo pipefail
build=$1 version=$2 id=$3 sample=$4

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# expect WHAT EXPECTED ACTUAL
expect() {
  [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"
}

cmake --install "$build" --prefix "$prefix" >/dev/null

mkdir "$tmp/elsewhere" "$tmp/data"
cd "$tmp/elsewhere"
export QT_QPA_PLATFORM=offscreen HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config

for program in pinvale pinvale-dump pinvale-print pinvale-utils; do
  expect "$program --version" "$program $version" "$("$prefix/bin/$program" --version)"
done

share=$prefix/share/pinvale
expect "the files the installed program finds" \
  "help pages: $share/help
tips: $share/Tips.txt
sound: $share/pvale.wav
sound player: $prefix/lib/pinvale/plugins/libpinvale-sound.so" "$("$prefix/bin/pinvale" --files)"
echo "A tip of the data folder's own" >"$tmp/data/Tips.txt"
expect "the files found with a data folder that has its own tips" \
  "help pages: $share/help
tips: $tmp/data/Tips.txt
sound: $share/pvale.wav
sound player: $prefix/lib/pinvale/plugins/libpinvale-sound.so" "$("$prefix/bin/pinvale" --files --data-folder="$tmp/data")"
"$prefix/bin/pinvale" --files --data-folder="$tmp/new/data" >/dev/null || fail "--data-folder=DIR of a new folder failed"
[ -d "$tmp/new/data" ] || fail "--data-folder=DIR did not make the folder"
if err=$("$prefix/bin/pinvale" --files --data-folder=/dev/null/data 2>&1 >/dev/null); then
  fail "a data folder that cannot be made was taken"
else
  expect "the reason a data folder cannot be made" "pinvale: The data folder /dev/null/data could not be made." "$err"
fi
for page in contents.html import.html toptentips.html style.css; do
  [ -f "$share/help/$page" ] || fail "the help page $page is not installed"
done
[ -e "$tmp/home" ] && fail "--files wrote into the home folder"

cp "$sample" pvale.bwl
"$prefix/bin/pinvale-print" --league 1 --report scores --out scores.pdf ||
  fail "the installed pinvale-print did not print"
[ -s scores.pdf ] || fail "the installed pinvale-print wrote no PDF"

desktop=$prefix/share/applications/$id.desktop
if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then
  fail "desktop-file-validate: $out"
fi
expect "the menu entry's command" "Exec=pinvale --data-folder" "$(grep '^Exec=' "$desktop")"
expect "the menu entry's icon" "Icon=$id" "$(grep '^Icon=' "$desktop")"
metainfo=$prefix/share/metainfo/$id.metainfo.xml
out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"

for size in 16 22 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x$size/apps/$id.png
  expect "the $size px icon" "PNG image data, $size x $size" "$(file -b "$png" | cut -d, -f1,2)"
done
grep -q "<svg" "$prefix/share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is no SVG"

for program in pinvale pinvale-dump pinvale-print pinvale-utils; do
  page=$prefix/share/man/man1/$program.1
  if [ ! -f "$page" ]; then
    fail "the manual page of $program is missing"
    continue
  fi
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l $page failed"
  [ -z "$warnings" ] || fail "man -l $page warns: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q -- "--version" ||
    fail "the manual page of $program does not show --version"
done

[ "$failures" -eq 0 ] || exit 1
echo "The installed program, tools and files are all in order."
