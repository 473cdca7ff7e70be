#!/usr/bin/env bash
# Installs the Debian packages of scripts/deps.txt that are missing. Sourced by the other scripts.
set -euo pipefail

quarnel_install_deps() {
  local list="$(dirname "${BASH_SOURCE[0]}")/deps.txt"
  local missing=()
  local pkg
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done < "$list"
  [[ ${#missing[@]} -eq 0 ]] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [[ $(id -u) -ne 0 ]]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "These packages are missing and there is no sudo to install them: ${missing[*]}" >&2
      return 1
    fi
  fi
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

quarnel_jobs() {
  nproc 2>/dev/null || echo 2
}
