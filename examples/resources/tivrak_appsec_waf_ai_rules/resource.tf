data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# Switches the policy's AI rules on.
resource "tivrak_appsec_waf_ai_rules" "example" {
  config_id          = data.tivrak_appsec_configuration.example.config_id
  security_policy_id = data.tivrak_appsec_security_policy.example.security_policy_id
  ai_rule_status     = "ENABLED"
}
