data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The AI rules of the storefront's policy and the action of each.
data "tivrak_appsec_waf_ai_rules" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "ai_rules" {
  value = data.tivrak_appsec_waf_ai_rules.example.ai_rules
}
