data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_truvam_custom_code" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "custom_code_json" {
  value = data.tivrak_truvam_custom_code.example.json
}
