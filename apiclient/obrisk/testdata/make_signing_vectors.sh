#!/usr/bin/env bash
# Computes known-answer Authorization headers with openssl alone, independent of our signer.
# Output: one line per case, "<name><TAB><Authorization value>". Regenerate with
#   bash apiclient/obrisk/testdata/make_signing_vectors.sh > apiclient/obrisk/testdata/signing_vectors.txt
set -euo pipefail

CLIENT_TOKEN="test-client-token-xxx-xxxxxxxxxxxxxxxx"
ACCESS_TOKEN="test-access-token-xxx-xxxxxxxxxxxxxxxx"
CLIENT_SECRET="SOMESECRET/with+base64chars="
HOST="test-host-xxxx.api.tivrak.test"
TIMESTAMP="20240102T15:04:05+0000"
NONCE="9a2f1c6e-4b7d-4e21-8f3a-0c5d6e7f8a9b"

hmac_b64() { # key message
  printf '%s' "$2" | openssl dgst -sha256 -hmac "$1" -binary | base64 -w0
}

sign() { # name method path canonical_headers content_hash
  local name=$1 method=$2 path=$3 canon=$4 hash=$5
  local auth="OB1-HMAC-SHA256 client_token=${CLIENT_TOKEN};access_token=${ACCESS_TOKEN};timestamp=${TIMESTAMP};nonce=${NONCE};"
  local data
  data=$(printf '%s\t%s\t%s\t%s\t%s\t%s\t%s' "$method" https "$HOST" "$path" "$canon" "$hash" "$auth")
  local key
  key=$(hmac_b64 "$CLIENT_SECRET" "$TIMESTAMP")
  printf '%s\t%ssignature=%s\n' "$name" "$auth" "$(hmac_b64 "$key" "$data")"
}

# A GET without signed headers or body.
sign get GET "/tumvel/v1/groups?contractId=ctr_1" "" ""

# A POST whose 40-byte body is over a max body of 16: only the first 16 bytes are hashed.
BODY='{"name":"group-one","parentId":"grp_123"}'
HASH=$(printf '%s' "${BODY:0:16}" | openssl dgst -sha256 -binary | base64 -w0)
sign post_over_max_body POST "/tumvel/v1/groups" "" "$HASH"

# Signed headers X-First and X-Second: values trimmed, runs of blanks made one, lower-cased.
sign signed_headers GET "/dns/v2/zones" $'x-first:foo bar\tx-second:one\ttwo' ""

# An account switch key joins the query, which is then written in key order.
sign account_switch_key GET "/tumvel/v1/contracts?a=1&accountSwitchKey=1-ABCD%3A1-2345&b=2" "" ""
