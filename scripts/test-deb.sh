#!/usr/bin/env bash
# Builds the Debian package (scripts/package-deb.sh), then installs it, starts
# its programs from their installed paths and removes it
# (tests/package/deb_install_test.sh). Installs into this machine's system:
# run by ./test.sh --full, or by hand on a machine where that is welcome.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/package-deb.sh
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "${DEB_BUILD_DIR:-build-deb}/CMakeCache.txt")
bash tests/package/deb_install_test.sh \
    "${DIST_DIR:-dist}/vantor-types_${version}_$(dpkg --print-architecture).deb" examples/types
