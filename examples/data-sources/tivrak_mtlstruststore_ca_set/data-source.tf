# A CA set found by its name, with the certificates of its latest version.
data "tivrak_mtlstruststore_ca_set" "example" {
  name = "storefront-api-clients"
}

output "ca_set" {
  value = {
    id                 = data.tivrak_mtlstruststore_ca_set.example.id
    staging_version    = data.tivrak_mtlstruststore_ca_set.example.staging_version
    production_version = data.tivrak_mtlstruststore_ca_set.example.production_version
  }
}
