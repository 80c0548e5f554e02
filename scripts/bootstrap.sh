#!/usr/bin/env bash
# Installs the Debian packages the kit needs to build, test, fuzz and benchmark.
# Only packages that are missing are installed, so a second run costs seconds.
set -euo pipefail
packages=(
  g++ cmake ninja-build flex bison
  libgtest-dev googletest
  clang libclang-rt-dev
  qt6-base-dev qt6-translations-l10n fonts-ipafont-gothic
  tcc mcpp lua5.4 python3 time
  dpkg-dev file
  nlohmann-json3-dev
  lintian bash-completion pkg-config gzip
  vim-nox neovim emacs-nox elpa-eglot make
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# Node.js drives the debugger through VS Code's own DAP test client; a
# machine that has no node gets Debian's.
command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
if [ ${#missing[@]} -ne 0 ]; then
  echo "bootstrap: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# The DAP test client, at the versions package-lock.json pins.
dap_client="$(dirname "$0")/../tests/debug/dap_client"
if [ ! -d "$dap_client/node_modules/@vscode/debugadapter-testsupport" ]; then
  echo "bootstrap: installing the DAP test client (npm ci)"
  npm ci --prefix "$dap_client" --no-audit --no-fund --loglevel=error >/dev/null
fi
