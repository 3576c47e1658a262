#!/usr/bin/env bash
# Installs the npm packages that tests use as peers (pinned by their lock
# files) into a folder of the build: install-npm-peers.sh SOURCE DEST.
# Without node or npm, or without the registry, it says so and exits 0: the
# tests that need the peers then skip.
set -uo pipefail
src=${1:?source folder}
dest=${2:?destination folder}
mkdir -p "$dest"
cp "$src/package.json" "$src/package-lock.json" "$dest/"
# The folder's scripts (servers, clients, sinks) run from the destination.
for f in "$src"/*.js "$src"/*.mjs; do
  [ -f "$f" ] && cp "$f" "$dest/"
done
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "install-npm-peers: node or npm missing; tests that need $src skip"
  exit 0
fi
if [ -f "$dest/.installed" ] && cmp -s "$src/package-lock.json" "$dest/.installed"; then
  exit 0
fi
if (cd "$dest" && timeout 300 npm ci --omit=optional --no-audit --no-fund --loglevel=error); then
  cp "$src/package-lock.json" "$dest/.installed"
else
  echo "install-npm-peers: npm ci failed in $dest; tests that need it skip"
fi
exit 0
