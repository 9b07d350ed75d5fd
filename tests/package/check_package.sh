#!/bin/sh
# The Debian package: builds it from the build folder with CPack (`make package` does the same),
# then checks it as Debian's tools do: lintian finds no errors, the menu entry passes
# desktop-file-validate, the AppStream metainfo passes appstreamcli, and the files lie where
# the package promises, the data read-only.
#   check_package.sh BUILD_FOLDER
set -e
build=$(cd "$1" && pwd)
for tool in cpack dpkg-deb lintian desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null 2>&1 || { echo "package checks skipped: no $tool (make test-dependencies)"; exit 77; }
done
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

cmake --build "$build" --target dinosaurs package_files >/dev/null
rm -f "$build"/package/*.deb
(cd "$build" && cpack >/dev/null)
package=$(ls "$build"/package/*.deb)
echo "built $package"

if lintian --fail-on error "$package" 2>/dev/null >"$unpacked.lintian"; then
  echo "ok: lintian reports no errors"
else
  fail "lintian reports errors"
fi
cat "$unpacked.lintian"
rm -f "$unpacked.lintian"

dpkg-deb -x "$package" "$unpacked"
name=$(dpkg-deb -f "$package" Package)
desktop=$unpacked/usr/share/applications/$name.desktop
if desktop-file-validate "$desktop"; then echo "ok: the menu entry is valid"; else fail "desktop-file-validate"; fi
if appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml; then
  echo "ok: the AppStream metainfo is valid"
else
  fail "appstreamcli validate"
fi

# Places and modes: "MODE OWNER PATH" for each file that matters.
listing=$(dpkg-deb -c "$package")
expect_entry() {
  if printf '%s\n' "$listing" | grep -q -- "^$1 root/root .* \./usr/$2\$"; then
    echo "ok: $1 usr/$2"
  else
    fail "no $1 usr/$2 in the package"
  fi
}
expect_entry -rwxr-xr-x "games/$name"
expect_entry -rwxr-xr-x "lib/games/$name/dinosaurs"
for file in kpmicon.dot kpm00.dot jz03.dot redavaz.v8; do
  expect_entry -rw-r--r-- "share/games/$name/$file"
done
for size in 16 22 24 32 48 64 128 256; do
  expect_entry -rw-r--r-- "share/icons/hicolor/${size}x$size/apps/$name.png"
done
expect_entry -rw-r--r-- "share/man/man6/$name.6.gz"
expect_entry -rw-r--r-- "share/doc/$name/copyright"
if printf '%s\n' "$listing" | grep -v '^d' | grep -v -- ' \./usr/games/' | grep -v -- ' \./usr/lib/games/' |
   grep -q -- '^-..x'; then
  fail "an executable outside the program's two places"
fi
grep -q "Hershey" "$unpacked/usr/share/doc/$name/copyright" || fail "the copyright file lacks the Hershey fonts' terms"
dpkg-deb -f "$package" Depends | grep -q libsdl2 || fail "the dependencies do not name SDL2"
[ "$(dpkg-deb -f "$package" Architecture)" = "$(dpkg --print-architecture)" ] || fail "not this machine's architecture"
grep -q "^Exec=$name\$" "$desktop" || fail "the menu entry does not start $name"

if [ "$failures" -eq 0 ]; then echo "package checks: all passed"; else echo "package checks: $failures failed"; exit 1; fi
