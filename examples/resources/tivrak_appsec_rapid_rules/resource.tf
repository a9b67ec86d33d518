data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# Rapid rules alert by default; one of them denies, and its action is locked.
resource "tivrak_appsec_rapid_rules" "example" {
  config_id          = data.tivrak_appsec_configuration.example.config_id
  security_policy_id = data.tivrak_appsec_security_policy.example.security_policy_id
  default_action     = "alert"
  rule_definitions = jsonencode([
    {
      id     = 3000013
      action = "deny"
      lock   = true
    },
  ])
}
