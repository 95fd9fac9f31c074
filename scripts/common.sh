# Shared by the scripts of this folder, which source it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Validating a batch starts discovery; nothing run from here may reach the real network.
export TRAMO_NETWORK_INTERFACE=lo

parallel=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

build_packages=(
  g++ cmake ninja-build ccache mold pkg-config
  libpugixml-dev libicu-dev libsecret-1-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  libgtest-dev libgmock-dev ffmpeg python3 dbus gnome-keyring
)

# Installs those of the given Debian packages that are missing.
require_packages() {
  command -v dpkg-query >/dev/null || return 0
  local package missing=() sudo=()
  for package in "$@"; do
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed ]] ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  ((EUID == 0)) || sudo=(sudo)
  echo "Installing ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure PRESET
configure() {
  require_packages "${build_packages[@]}"
  [[ -f $root/build/$1/build.ninja ]] || cmake -S "$root" --preset "$1"
}

# build PRESET [TARGET]
build() {
  configure "$1"
  cmake --build "$root/build/$1" --parallel "$parallel" --target "${2:-all}"
}
