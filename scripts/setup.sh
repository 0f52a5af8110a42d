#!/usr/bin/env bash
# Installs the build dependencies from Debian's archive and fetches JUCE 8.0.6 as Debian's trixie source package.
# Usage: scripts/setup.sh [--i386] [--sanitizers]
#   --i386         also install the multiarch packages for the 32-bit x86 build
#   --sanitizers   also install clang, its sanitizer runtimes and the LLVM tools of its version (llvm-symbolizer)
# The JUCE tree lands in .cache/juce (ignored by git) and is reused when present.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cache="$here/.cache"
juce_dir="$cache/juce"
juce_orig_sha256=4126ec8066866a1ccbc9cdd2beac712fd51e55ac7f24d8fdc45077b187a358ef
want_i386=0
want_sanitizers=0
for arg in "$@"; do
    case "$arg" in
        --i386) want_i386=1 ;;
        --sanitizers) want_sanitizers=1 ;;
        *) echo "usage: $0 [--i386] [--sanitizers]" >&2; exit 2 ;;
    esac
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: run as root, or install sudo" >&2; exit 1; }
    sudo_cmd=(sudo)
fi

packages=(build-essential cmake ninja-build ccache pkg-config dpkg-dev xz-utils ca-certificates
          libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev
          libxext-dev libxcomposite-dev libxrender-dev libjpeg-dev libpng-dev zlib1g-dev
          libgtest-dev libbenchmark-dev valgrind xvfb xauth x11-utils fonts-dejavu-core fonts-liberation
          debian-archive-keyring locales)
i386_packages=(gcc-multilib g++-multilib qemu-user pkgconf:i386 libfreetype-dev:i386 libfontconfig1-dev:i386 libpng-dev:i386
               libjpeg-dev:i386 zlib1g-dev:i386 libgtest-dev:i386 libx11-dev:i386 libx11-6:i386 libxext6:i386 libxrandr2:i386
               libxinerama1:i386 libxcursor1:i386 libxcomposite1:i386 libxrender1:i386 libstdc++6:i386)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if [ "$want_i386" -eq 1 ]; then
    dpkg --print-foreign-architectures | grep -qx i386 || "${sudo_cmd[@]}" dpkg --add-architecture i386
    for p in "${i386_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
    done
fi
if [ "$want_sanitizers" -eq 1 ]; then
    dpkg-query -W -f='${Status}' clang 2>/dev/null | grep -q 'ok installed' || missing+=(clang)
fi
updated=0
install_missing() { # apt's and dpkg's output is shown only when the installation fails
    [ "${#missing[@]}" -gt 0 ] || return 0
    echo "setup: installing ${missing[*]}"
    local log status=0
    log=$(mktemp)
    if [ "$updated" -eq 0 ]; then
        "${sudo_cmd[@]}" apt-get update -qq > "$log" 2>&1 || status=$?
        updated=1
    fi
    [ "$status" -ne 0 ] || DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq \
        --no-install-recommends "${missing[@]}" >> "$log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || { cat "$log"; rm -f "$log"; echo "setup: installation failed" >&2; exit 1; }
    rm -f "$log"
    missing=()
}
install_missing

if [ "$want_sanitizers" -eq 1 ]; then
    # The sanitizer runtimes and the symbolizer (file and line in sanitizer reports) of the clang in use.
    clang_major=$(clang -dumpversion | cut -d. -f1)
    for p in "libclang-rt-$clang_major-dev" "llvm-$clang_major"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
    done
    install_missing
fi

if [ -f "$juce_dir/CMakeLists.txt" ] && [ -f "$juce_dir/.vantrel-verified" ]; then
    echo "setup: JUCE already in $juce_dir"
    exit 0
fi

# A private apt state that only knows trixie's sources, so the machine's own apt setup is left untouched.
# The mirror is the one this machine already uses for Debian.
mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Label: Debian' 'Codename: bookworm' 2>/dev/null | awk 'NR == 1')
if [ -z "$mirror" ]; then
    "${sudo_cmd[@]}" apt-get update -qq
    mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Label: Debian' 'Codename: bookworm' | awk 'NR == 1')
fi
[ -n "$mirror" ] || { echo "setup: cannot find the Debian mirror in the apt configuration" >&2; exit 1; }

apt_state="$cache/apt"
rm -rf "$apt_state"
mkdir -p "$apt_state/lists/partial" "$apt_state/cache/archives/partial" "$apt_state/sources.list.d"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror trixie main" > "$apt_state/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_state/sources.list"
          -o "Dir::Etc::SourceParts=$apt_state/sources.list.d"
          -o "Dir::State::Lists=$apt_state/lists"
          -o "Dir::Cache=$apt_state/cache")
[ "$(id -u)" -eq 0 ] && apt_opts+=(-o "APT::Sandbox::User=root")

apt-get "${apt_opts[@]}" update -qq
work="$cache/juce-src"
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && apt-get "${apt_opts[@]}" source -qq --only-source juce/trixie)

orig=$(find "$work" -maxdepth 1 -name 'juce_8.0.6*.orig.tar.xz' | awk 'NR == 1')
[ -n "$orig" ] || { echo "setup: trixie's juce is not 8.0.6" >&2; exit 1; }
echo "$juce_orig_sha256  $orig" | sha256sum -c --quiet - || { echo "setup: JUCE tarball checksum mismatch" >&2; exit 1; }

tree=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'juce-*' | awk 'NR == 1')
[ -n "$tree" ] && [ -f "$tree/CMakeLists.txt" ] || { echo "setup: unpacked JUCE tree not found" >&2; exit 1; }
rm -rf "$juce_dir"
mv "$tree" "$juce_dir"
rm -rf "$work" "$apt_state"
touch "$juce_dir/.vantrel-verified"
echo "setup: JUCE 8.0.6 ready in $juce_dir"
