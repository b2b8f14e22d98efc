#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the sample data need.
# As root it installs what is missing; otherwise it prints the install line and stops.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libbenchmark-dev
          openjdk-17-jdk-headless python3 xdelta3 rime-data-pinyin-simp
          g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user googletest
          rime-data-emoji scowl opencc unicode-data bzip2 rime-data-stroke)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
