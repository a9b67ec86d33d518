data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront"
}

# The policy's content protection JavaScript injection rules; `content_protection_javascript_injection_rule_id`
# narrows the answer to one.
data "tivrak_truvam_content_protection_javascript_injection_rule" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "javascript_injection_rules_json" {
  value = data.tivrak_truvam_content_protection_javascript_injection_rule.example.json
}
