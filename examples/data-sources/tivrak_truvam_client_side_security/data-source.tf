data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_truvam_client_side_security" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "client_side_security_json" {
  value = data.tivrak_truvam_client_side_security.example.json
}
