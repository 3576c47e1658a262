#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, when missing
# (clang and its libFuzzer runtime for `make fuzz`).
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config
      qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libgl-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      libmodbus-dev libjpeg-dev libcurl4-openssl-dev socat
      fonts-liberation2
      lighttpd
      clang libclang-rt-14-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js runs a Modbus peer that nobody here wrote; any installed node will do.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them with:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# The tests start lighttpd themselves on a loopback port; the system's own
# service must neither start on install nor at the next boot.
new_lighttpd=false
case " ${missing[*]} " in *" lighttpd "*) new_lighttpd=true ;; esac
policy=/usr/sbin/policy-rc.d
if $new_lighttpd && [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' > "$policy"
  chmod 755 "$policy"
  trap 'rm -f "$policy"' EXIT
fi
apt-get update -q
apt-get install -y -q "${missing[@]}"
if $new_lighttpd; then
  if [ -d /run/systemd/system ]; then
    systemctl disable --now lighttpd || true
  else
    update-rc.d lighttpd disable || true
    invoke-rc.d lighttpd stop || true
  fi
fi
