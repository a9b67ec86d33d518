data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The penalty box of the rule set under evaluation in the storefront's policy.
data "tivrak_appsec_eval_penalty_box" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "eval_penalty_box_action" {
  value = data.tivrak_appsec_eval_penalty_box.example.action
}
