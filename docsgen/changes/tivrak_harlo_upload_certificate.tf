# The platform raises the warning the example approves on every upload: a change of the list keeps
# approving it, and approves one more.
resource "tivrak_harlo_upload_certificate" "example" {
  auto_approve_warnings = ["TRUST_CHAIN_INCLUDES_STANDARD_ROOT_CERTIFICATE", "EXTRA_CERT_IN_TRUST_CHAIN"]
}
