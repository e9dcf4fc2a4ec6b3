#!/usr/bin/env bash
# Builds the Debian package as scripts/package does and checks it: its file
# list is what the install target puts, its version is the project's, its
# dependencies come from the libraries the programs link. Then, in a dpkg
# root of its own (the machine's own packages are never touched), installs
# it, runs the menu entry's command, removes it and installs it again: the
# user's datafile and settings stay as they were.
#
#   check_package.sh BUILD_DIR VERSION SAMPLE_DATAFILE
set -euo pipefail
build=$1 version=$2 sample=$3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# What the install target puts under /usr, as its manifest lists it.
DESTDIR=$tmp/stage cmake --install "$build" --prefix /usr >/dev/null
sed "s|^$tmp/stage||" "$build/install_manifest.txt" | sort >"$tmp/manifest"

start=$SECONDS
cpack --config "$build/CPackConfig.cmake" -B "$tmp/package" >"$tmp/cpack.log" 2>&1 || {
  cat "$tmp/cpack.log" >&2
  exit 1
}
echo "cpack took $((SECONDS - start)) s"
deb=$(ls "$tmp"/package/pinvale_*.deb)

# dpkg-deb lists "./usr/bin/pinvale"; folders end in "/".
dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sed 's|^\.||' | sort >"$tmp/packaged"
if ! diff -u "$tmp/manifest" "$tmp/packaged" >"$tmp/difference"; then
  fail "the package's files differ from the install manifest:"
  cat "$tmp/difference" >&2
fi
[ "$(dpkg-deb -f "$deb" Package)" = pinvale ] || fail "the package is not named pinvale"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6printsupport6 libqt6multimedia6 libsqlite3-0 libcups2 zlib1g libc6; do
  grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done

# A dpkg root of its own, and a user with a datafile and settings.
root=$tmp/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$tmp/home/Pinvale" "$tmp/home/.config/Pinvale"
touch "$root/var/lib/dpkg/status"
cp "$sample" "$tmp/home/Pinvale/pvale.bwl"
printf '[Preferences]\nDisplayScale=150\n' >"$tmp/home/.config/Pinvale/Pinvale.conf"
before=$(cd "$tmp/home" && find . -type f -exec sha256sum {} + | sort)
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config QT_QPA_PLATFORM=offscreen
export PATH=$PATH:/usr/sbin:/sbin
# Its own log too: the machine's /var/log/dpkg.log is root's alone.
dpkg=(dpkg --root="$root" --log="$tmp/dpkg-history.log" --force-not-root --force-depends --force-script-chrootless
  --no-triggers)

# The package runs nothing as it is installed or removed.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'preinst|postinst|prerm|postrm') &&
  fail "the package runs maintainer scripts: $scripts"

# dpkg says each dependency is missing from this root; only a failure counts.
"${dpkg[@]}" -i "$deb" >"$tmp/dpkg.log" 2>&1 || fail "dpkg -i failed: $(cat "$tmp/dpkg.log")"
# The menu entry's command, asked where it works and what it finds.
exec=$(sed -n 's/^Exec=//p' "$root"/usr/share/applications/*.desktop)
read -r -a command <<<"$exec"
files=$("$root/usr/bin/${command[0]}" "${command[@]:1}" --files) || fail "the menu entry's command failed"
grep -qx "tips: $root/usr/share/pinvale/Tips.txt" <<<"$files" || fail "the menu entry's command finds: $files"
grep -qx "help pages: $root/usr/share/pinvale/help" <<<"$files" || fail "the menu entry's command finds: $files"
"${dpkg[@]}" -r pinvale >"$tmp/dpkg.log" 2>&1 || fail "dpkg -r failed: $(cat "$tmp/dpkg.log")"
[ -e "$root/usr/bin/pinvale" ] && fail "the program is still there after removal"
"${dpkg[@]}" -i "$deb" >"$tmp/dpkg.log" 2>&1 || fail "the second dpkg -i failed: $(cat "$tmp/dpkg.log")"
[ -x "$root/usr/bin/pinvale" ] || fail "the program is not there after installing again"
after=$(cd "$tmp/home" && find . -type f -exec sha256sum {} + | sort)
[ "$before" = "$after" ] || fail "the user's files changed: before
$before
after
$after"

[ "$failures" -eq 0 ] || exit 1
echo "The package holds what the install target puts and leaves the user's files alone."
