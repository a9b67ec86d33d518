# A client certificate whose versions an outside CA signs. Each key of `versions` names one
# version: adding a key rotates the certificate, removing one deletes that version.
resource "tivrak_mtlskeystore_client_certificate_third_party" "example" {
  certificate_name    = "storefront-origin-client"
  contract_id         = "ctr_1-ABCDE"
  group_id            = 12345
  geography           = "CORE"
  secure_network      = "ENHANCED_TLS"
  key_algorithm       = "ECDSA"
  notification_emails = ["ops@example.com"]

  versions = {
    "v1" = {}
  }
}

# The versions by key, each with the signing request to take to the CA. After an import the keys
# are the ones the import made, so no key is written here.
output "versions" {
  value = tivrak_mtlskeystore_client_certificate_third_party.example.versions
}
