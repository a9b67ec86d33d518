# The versions of a CA set that are active on a network, without their certificates.
data "tivrak_mtlstruststore_ca_set_versions" "example" {
  name                 = "storefront-api-clients"
  active_versions_only = true
  include_certificates = false
}

output "active_versions" {
  value = data.tivrak_mtlstruststore_ca_set_versions.example.versions
}
