# The certificates of a CA set's latest version that expire within 30 days.
data "tivrak_mtlstruststore_ca_set_certificates" "example" {
  name                     = "storefront-api-clients"
  include_expiring_in_days = 30
}

output "expiring_certificates" {
  value = data.tivrak_mtlstruststore_ca_set_certificates.example.certificates
}
