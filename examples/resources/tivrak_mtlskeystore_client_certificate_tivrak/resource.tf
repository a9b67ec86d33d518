# The client certificate with which the edge proves itself to the storefront's origin, signed by
# the account's CA.
resource "tivrak_mtlskeystore_client_certificate_tivrak" "example" {
  certificate_name    = "storefront-origin-client"
  contract_id         = "ctr_1-ABCDE"
  group_id            = 12345
  geography           = "CORE"
  secure_network      = "ENHANCED_TLS"
  key_algorithm       = "RSA"
  notification_emails = ["ops@example.com"]

  timeouts = {
    create = "45m"
  }
}
