data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The action and the condition exception of one firewall rule in the storefront's policy.
data "tivrak_appsec_rules" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
  rule_id            = 950002
}

output "rule_action" {
  value = data.tivrak_appsec_rules.example.rule_action
}
