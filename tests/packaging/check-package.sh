#!/bin/sh
# check-package.sh BUILD_DIR VERSION
set -eu
build="$1"
version="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$build"
cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/ormolan_"$version"_*.deb)
echo "package: $(basename "$deb")"

fail() { echo "FAIL: $*"; exit 1; }

# The file list.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
for f in /usr/bin/ormolan \
         /usr/bin/ormolan-cli \
         /usr/share/applications/org.ormolan.Ormolan.desktop \
         /usr/share/mime/packages/org.ormolan.Ormolan.xml \
         /usr/share/metainfo/org.ormolan.Ormolan.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/org.ormolan.Ormolan.svg \
         /usr/share/icons/hicolor/48x48/apps/org.ormolan.Ormolan.png \
         /usr/share/icons/hicolor/256x256/apps/org.ormolan.Ormolan.png; do
  grep -qx "$f" "$work/files" || fail "$f missing from the package"
done

# Its dependencies are Debian packages that this machine can install.
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for p in $(echo "$depends" | tr ',' '\n' | sed 's/(.*)//' | tr -d ' '); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fail "dependency $p is not a known installed package"
done

# Unpack into a temporary root and validate the desktop integration files.
dpkg -x "$deb" "$work/root"
desktop=$work/root/usr/share/applications/org.ormolan.Ormolan.desktop
desktop-file-validate "$desktop" || fail "desktop entry"
grep -qx 'MimeType=application/x-ormolan-project;' "$desktop" || fail "desktop entry MimeType"
grep -qx 'Exec=ormolan %f' "$desktop" || fail "desktop entry Exec"
# The project file type: the package file builds a MIME database that maps *.ormolan to it.
mkdir -p "$work/mime/packages"
cp "$work/root/usr/share/mime/packages/org.ormolan.Ormolan.xml" "$work/mime/packages/"
XDG_DATA_HOME="$work" update-mime-database "$work/mime" >"$work/mime.log" 2>&1 || { cat "$work/mime.log"; fail "MIME package"; }
[ ! -s "$work/mime.log" ] || { cat "$work/mime.log"; fail "MIME package warnings"; }
grep -qx 'application/x-ormolan-project:\*\.ormolan' "$work/mime/globs" || fail "MIME glob *.ormolan"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.ormolan.Ormolan.metainfo.xml" || fail "metainfo"
grep -q "version=\"$version\"" "$work/root/usr/share/metainfo/org.ormolan.Ormolan.metainfo.xml" || fail "metainfo version"

# The installed program starts and keeps running until it is stopped.
status=0
timeout 3 "$work/root/usr/bin/ormolan" >"$work/run.log" 2>&1 || status=$?
if [ "$status" -ne 124 ]; then
  cat "$work/run.log"
  fail "the installed program ended with status $status instead of running"
fi
# The command-line program runs without a display.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/root/usr/bin/ormolan-cli" --version >"$work/cli.log" 2>&1 \
  || { cat "$work/cli.log"; fail "ormolan-cli --version failed"; }
grep -qx "ormolan-cli $version" "$work/cli.log" || fail "ormolan-cli --version printed: $(cat "$work/cli.log")"
echo "ok"
