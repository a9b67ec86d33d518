#!/usr/bin/env bash
# Installs the built plug-in where Terraform's filesystem mirror finds it, then proves that it
# serves (handshake and schema call through the test driver).
set -euo pipefail
build=$1
dest=$2
bin="$build/main/terraform-provider-tivrak"
driver="$build/testing/tfdriver/tfdriver"
if [ ! -x "$bin" ]; then
  echo "install: $bin was not built" >&2
  exit 1
fi
mkdir -p "$dest"
install -m 0755 "$bin" "$dest/terraform-provider-tivrak_v12.1.0"
echo "install: installed $dest/terraform-provider-tivrak_v12.1.0"
if [ ! -x "$driver" ]; then
  echo "install: $driver was not built, so the plug-in could not be checked" >&2
  exit 1
fi
"$driver" schema "$dest/terraform-provider-tivrak_v12.1.0" >/dev/null
echo "install: the installed plug-in answered the handshake and the schema call"
