resource "tivrak_mtlskeystore_client_certificate_third_party" "origin" {
  certificate_name    = "storefront-origin-client"
  contract_id         = "ctr_1-ABCDE"
  group_id            = 12345
  geography           = "CORE"
  secure_network      = "ENHANCED_TLS"
  notification_emails = ["ops@example.com"]

  versions = {
    "v1" = {}
  }
}

# The certificate the CA signed from version v1's request, and the CA's chain, both PEM.
variable "signed_certificate" {
  type = string
}

variable "trust_chain" {
  type = string
}

# Uploads the signed certificate to version v1 and waits until the version is deployed.
resource "tivrak_mtlskeystore_client_certificate_upload" "example" {
  client_certificate_id = tivrak_mtlskeystore_client_certificate_third_party.origin.certificate_id
  version_number        = tivrak_mtlskeystore_client_certificate_third_party.origin.versions["v1"].version
  signed_certificate    = var.signed_certificate
  trust_chain           = var.trust_chain

  timeouts = {
    create = "45m"
  }
}
