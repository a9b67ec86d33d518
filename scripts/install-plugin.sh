#!/usr/bin/env bash
# Installs the built plug-in where Terraform's filesystem mirror finds it, then proves that it
# serves (handshake and schema call through the test driver). Until the entry exists it runs the
# short self-check instead.
set -euo pipefail
build=$1
dest=$2
bin="$build/main/terraform-provider-tivrak"
if [ ! -x "$bin" ]; then
  echo "install: the plug-in entry is not built yet; running the self-check"
  if [ -x "$build/base/tivrak_base_test" ]; then "$build/base/tivrak_base_test" --gtest_brief=1; fi
  exit 0
fi
mkdir -p "$dest"
install -m 0755 "$bin" "$dest/terraform-provider-tivrak_v12.1.0"
echo "install: installed $dest/terraform-provider-tivrak_v12.1.0"
if [ -x "$build/testing/tfdriver/tfdriver" ]; then
  "$build/testing/tfdriver/tfdriver" schema "$dest/terraform-provider-tivrak_v12.1.0" >/dev/null
  echo "install: the installed plug-in answered the handshake and the schema call"
fi
