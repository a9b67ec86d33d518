data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# Every conditional action of the configuration; `action_id` narrows the answer to one.
data "tivrak_truvam_conditional_action" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "conditional_actions_json" {
  value = data.tivrak_truvam_conditional_action.example.json
}
