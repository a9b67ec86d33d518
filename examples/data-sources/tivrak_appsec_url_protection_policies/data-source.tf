data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# Every URL protection policy of the configuration.
data "tivrak_appsec_url_protection_policies" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "url_protection_policies" {
  value = data.tivrak_appsec_url_protection_policies.example.url_protection_policies
}
