data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# One script behavior rule of the storefront's policy, by its ID
# (tivrak_appsec_script_behavior_rules lists them).
data "tivrak_appsec_script_behavior_rule" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
  rule_id            = 1234
}

output "script_behavior_rule_action" {
  value = data.tivrak_appsec_script_behavior_rule.example.action
}
