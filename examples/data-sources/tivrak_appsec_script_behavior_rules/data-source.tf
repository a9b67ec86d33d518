data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# Every script behavior rule of the storefront's policy.
data "tivrak_appsec_script_behavior_rules" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "script_behavior_rules" {
  value = data.tivrak_appsec_script_behavior_rules.example.rules
}
