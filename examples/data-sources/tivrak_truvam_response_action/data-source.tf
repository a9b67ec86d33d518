data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# Every response action of the configuration, of each kind side by side.
data "tivrak_truvam_response_action" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "response_actions_json" {
  value = data.tivrak_truvam_response_action.example.json
}
