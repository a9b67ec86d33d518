data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_truvam_transactional_endpoint_protection" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "transactional_endpoint_protection_json" {
  value = data.tivrak_truvam_transactional_endpoint_protection.example.json
}
