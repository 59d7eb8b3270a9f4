#!/usr/bin/env bash
# Installs the Debian packages the build, tests, fuzzers and benchmarks need, when any is missing.
set -euo pipefail
PACKAGES=(
  cmake ninja-build g++ clang pkg-config
  libsqlite3-dev zlib1g-dev libtinyxml2-dev libcurl4-openssl-dev
  libfreetype-dev libpng-dev libdeflate-dev libasio-dev fonts-dejavu-core fonts-wqy-microhei
  libgtest-dev libgmock-dev libbenchmark-dev
  libclang-rt-14-dev libfuzzer-14-dev glslang-tools clang-format
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
