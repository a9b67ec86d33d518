data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# One custom deny action of the configuration; without `action_id`, all of them.
data "tivrak_truvam_custom_deny_action" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  action_id = "2916219"
}

output "custom_deny_action_json" {
  value = data.tivrak_truvam_custom_deny_action.example.json
}
