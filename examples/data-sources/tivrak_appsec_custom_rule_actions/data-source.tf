data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The action the storefront's policy takes for each custom rule.
data "tivrak_appsec_custom_rule_actions" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "custom_rule_actions" {
  value = data.tivrak_appsec_custom_rule_actions.example.output_text
}
