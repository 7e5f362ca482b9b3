#!/usr/bin/env bash
# Builds the Debian package of the editor and the command-line tool:
#   dist/vantor-types_VERSION_amd64.deb
# with the programs in /usr/bin, the desktop entry, the icon, the AppStream
# description and the manual pages; its dependencies are those dpkg-shlibdeps
# finds for the programs, with Qt's Russian texts and the MIME database's
# Russian file types. The package is checked by desktop-file-validate,
# appstreamcli and lintian, and the script fails on an error of any of them.
# Environment: DEB_BUILD_DIR (default build-deb), DIST_DIR (default dist).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

source ./scripts/deps.sh
install_missing "${BUILD_PACKAGES[@]}" "${DEB_PACKAGES[@]}"

build_dir=$root/${DEB_BUILD_DIR:-build-deb}
dist=$root/${DIST_DIR:-dist}
# Built with Debian's hardening flags (stack protector, fortified functions,
# read-only relocations bound at start), as Debian's own packages are.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_SKIP_INSTALL_RPATH=ON -DVT_BUILD_BENCH=OFF
cmake --build "$build_dir" --parallel "$(nproc)" --target vantor-types vantor-types-cli

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
appstream_id=$(sed -n 's/^VT_APPSTREAM_ID:STRING=//p' "$build_dir/CMakeCache.txt")
homepage=$(sed -n 's/^VT_HOMEPAGE:STRING=//p' "$build_dir/CMakeCache.txt")
[ -n "$version" ] || { echo "No project version in $build_dir/CMakeCache.txt" >&2; exit 1; }
arch=$(dpkg --print-architecture)
package=vantor-types_${version}_${arch}

# Laid out as Debian's tools expect: the package's tree in debian/NAME
# beside a debian/control.
work=$build_dir/deb
stage=$work/debian/vantor-types
rm -rf "$work"
DESTDIR=$stage cmake --install "$build_dir" --strip >/dev/null

# What Debian asks of every package: compressed manual pages, the copyright
# and a changelog under /usr/share/doc.
gzip -9n "$stage"/usr/share/man/man1/*.1
doc=$stage/usr/share/doc/vantor-types
mkdir -p "$doc"
cp packaging/debian/copyright "$doc/copyright"
release_date=$(sed -n 's/.*<release version="[^"]*" date="\([^"]*\)".*/\1/p' \
    "$stage/usr/share/metainfo/$appstream_id.metainfo.xml")
sed "s/@VERSION@/$version/; s/@DATE@/$(date -u -R -d "$release_date 12:00")/" \
    packaging/debian/changelog.in | gzip -9n >"$doc/changelog.gz"

# The libraries the programs link to, as dpkg-shlibdeps names their packages.
mkdir -p "$stage/DEBIAN"
printf 'Source: vantor-types\n\nPackage: vantor-types\nArchitecture: any\n' >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O debian/vantor-types/usr/bin/vantor-types debian/vantor-types/usr/bin/vantor-types-cli \
    | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "dpkg-shlibdeps found no dependency" >&2; exit 1; }

mkdir -p "$stage/DEBIAN"
size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
cat >"$stage/DEBIAN/control" <<CONTROL
Package: vantor-types
Version: $version
Architecture: $arch
Maintainer: Vantor Types developers <developers@vantor-types.example>
Installed-Size: $size
Depends: $depends, qt6-translations-l10n, shared-mime-info
Section: utils
Priority: optional
Homepage: $homepage
Description: editor for the type tables of the Vantor host program
 Vantor Types edits the 47 type tables of the host program's types folder
 (TShips.txt, TLaser.txt, TMissiles.txt and the others): one table at a
 time in an editable grid, written back byte for byte, with a one-time copy
 of the file as it was before the first save. Its texts are in Russian.
 .
 The command-line tool vantor-types-cli checks a types folder and searches
 its tables without opening the editor.
CONTROL
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
find "$stage" -type d -exec chmod 0755 {} +
find "$stage/usr/share" -type f -exec chmod 0644 {} +
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

mkdir -p "$dist"
deb=$dist/$package.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null

# The checks a distribution makes of such a package.
desktop-file-validate "$stage/usr/share/applications/vantor-types.desktop"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$appstream_id.metainfo.xml"
# Lintian speaks of errors (E:), warnings (W:) and notes; an error fails.
lintian_out=$work/lintian.txt
lintian --tag-display-limit 0 "$deb" >"$lintian_out" 2>&1 || true
cat "$lintian_out"
if grep -q '^E:' "$lintian_out"; then
    echo "lintian found errors in $deb" >&2
    exit 1
fi
echo "Built $deb"
