data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront"
}

# The policy's actions on the configuration's custom bot categories; `category_id` narrows the
# answer to one.
data "tivrak_truvam_custom_bot_category_action" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "custom_bot_category_actions_json" {
  value = data.tivrak_truvam_custom_bot_category_action.example.json
}
