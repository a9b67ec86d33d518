data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# Every serve-alternate action of the configuration; `action_id` narrows the answer to one.
data "tivrak_truvam_serve_alternate_action" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "serve_alternate_actions_json" {
  value = data.tivrak_truvam_serve_alternate_action.example.json
}
