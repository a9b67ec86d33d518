data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# Every challenge action of the configuration; `action_id` narrows the answer to one.
data "tivrak_truvam_challenge_action" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "challenge_actions_json" {
  value = data.tivrak_truvam_challenge_action.example.json
}
