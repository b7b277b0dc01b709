#!/usr/bin/env bash
# Installs whatever of scripts/debian-packages.txt is missing (through sudo when not root).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
missing=()
while read -r pkg; do
    pkg=${pkg%%#*}; pkg=${pkg//[[:space:]]/}
    [ -n "$pkg" ] || continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done < "$here/debian-packages.txt"
# npm ships inside some builds of node and is a package of its own in Debian's: ask for it
# only where the command is missing.
command -v npm > /dev/null || missing+=(npm)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# The glTF validator that the model test runs, pinned by scripts/assets/package-lock.json.
assets="$here/assets"
if [ ! -f "$assets/node_modules/.package-lock.json" ] || [ "$assets/package-lock.json" -nt "$assets/node_modules/.package-lock.json" ]; then
    echo "setup: installing the glTF validator (npm ci in scripts/assets)"
    npm ci --prefix "$assets" --no-audit --no-fund --loglevel=error
fi
