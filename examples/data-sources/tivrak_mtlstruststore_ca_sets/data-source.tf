# The account's CA sets whose name begins with "storefront" and that are active on production.
data "tivrak_mtlstruststore_ca_sets" "example" {
  name_prefix  = "storefront"
  activated_on = "PRODUCTION"
}

output "ca_sets" {
  value = data.tivrak_mtlstruststore_ca_sets.example.ca_sets
}
