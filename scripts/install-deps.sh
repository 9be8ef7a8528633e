#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need that this Debian 12
# machine lacks, and generates the locales the tests run under (the suite's users
# write decimal commas). Runs as root, or through sudo; does nothing when all is there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libshp-dev libminizip-dev zlib1g-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev
  python3-pyftpdlib python3-openssl libxml2-utils
  locales
)
locales=(es_ES.UTF-8 de_DE.UTF-8)

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# `locale -a` names es_ES.UTF-8 as es_ES.utf8.
installed=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]')
ungenerated=()
for name in "${locales[@]}"; do
  grep -qx "$(echo "${name/UTF-8/utf8}" | tr '[:upper:]' '[:lower:]')" <<<"$installed" || ungenerated+=("$name")
done
if [[ ${#ungenerated[@]} -gt 0 ]]; then
  echo "Generating locales: ${ungenerated[*]}"
  for name in "${ungenerated[@]}"; do
    if grep -q "^# *$name UTF-8\$" /etc/locale.gen; then
      "${sudo[@]}" sed -i "s/^# *$name UTF-8\$/$name UTF-8/" /etc/locale.gen
    elif ! grep -q "^$name UTF-8\$" /etc/locale.gen; then
      echo "$name UTF-8" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    fi
  done
  "${sudo[@]}" locale-gen
fi
