data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# Denies requests that match one firewall rule, except on the health-check path.
resource "tivrak_appsec_rule" "example" {
  config_id          = data.tivrak_appsec_configuration.example.config_id
  security_policy_id = data.tivrak_appsec_security_policy.example.security_policy_id
  rule_id            = 950002
  rule_action        = "deny"
  condition_exception = jsonencode({
    conditions = [
      {
        type          = "pathMatch"
        paths         = ["/healthcheck"]
        positiveMatch = false
      },
    ]
  })
}
