data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# How the policy's rules are upgraded, and the rule set in force.
data "tivrak_appsec_waf_mode" "example" {
  config_id          = data.tivrak_appsec_configuration.example.config_id
  security_policy_id = data.tivrak_appsec_security_policy.example.security_policy_id
}

output "waf_mode" {
  value = data.tivrak_appsec_waf_mode.example.mode
}

output "current_ruleset" {
  value = data.tivrak_appsec_waf_mode.example.current_ruleset
}
