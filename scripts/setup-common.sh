# Shared by scripts/run and scripts/test: installs the Debian packages the
# build needs when any is missing, then configures and builds in build/.
# Sourced, not run; expects $ROOT to be the checkout.

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-multimedia-dev libqt6multimedia6 libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  fonts-liberation fontconfig
  poppler-utils
  libcups2-dev zlib1g-dev libsqlite3-dev
  qt6-svg-dev help2man man-db file dpkg-dev desktop-file-utils appstream
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "Installing packages needs root: run as root or install sudo." >&2
    return 1
  fi
}

install_missing_packages() {
  local missing=()
  local p
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure DIR [OPTION...]: configures the build folder DIR of the checkout
# when it has none yet, and again whenever options are given.
configure() {
  local dir="$ROOT/$1"
  shift
  local gen=()
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
  elif [ $# -eq 0 ]; then
    return 0
  fi
  cmake -S "$ROOT" -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}

# configure_and_build [OPTION...]: the ordinary build in build/.
configure_and_build() {
  configure build "$@"
  cmake --build "$ROOT/build" -j "$(nproc)"
}
