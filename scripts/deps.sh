# Debian packages that the project needs, and a helper that installs the
# missing ones. Sourced by run.sh and test.sh.
# Configuring the project also finds the test and benchmark libraries.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-qpa-plugins libgl-dev libpcre2-dev libgtest-dev libbenchmark-dev)
# The editor's fonts, Qt's own texts in Russian, the MIME database whose
# Russian comments name the file dialog's file types, and a virtual display.
RUN_PACKAGES=(fonts-dejavu-core fonts-dejavu-extra qt6-translations-l10n shared-mime-info xvfb xauth)
# The end-to-end tests drive the editor under a window manager, read the X
# clipboard, measure windows by their properties and by screenshots, and kill
# the editor half way through a save with strace.
TEST_PACKAGES=("${RUN_PACKAGES[@]}" xdotool x11-apps x11-utils x11-xserver-utils openbox xclip imagemagick strace)
# clang with libFuzzer and its sanitizer runtimes, for scripts/fuzz.sh.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# MinGW-w64 and Wine for scripts/windows.sh, Python for the zip, ImageMagick for
# the programs' icon, NSIS for the setup, Qt's Russian texts for the package,
# and a virtual display for the setup's test; GoogleTest's sources are built
# for Windows there, from the same package as the Linux tests use.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine wine64 googletest python3 imagemagick nsis
                  qt6-translations-l10n xvfb xdotool openbox)
# scripts/package-deb.sh: the package's dependencies and its checks.
DEB_PACKAGES=(dpkg-dev desktop-file-utils appstream lintian)

install_missing() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=()
        [ "$(id -u)" -eq 0 ] || sudo=(sudo)
        "${sudo[@]}" apt-get update -q
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
    fi
}
