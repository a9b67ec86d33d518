data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The action of one firewall rule in the rule set under evaluation.
data "tivrak_appsec_eval_rules" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
  rule_id            = 950002
}

output "eval_rule_action" {
  value = data.tivrak_appsec_eval_rules.example.eval_rule_action
}
