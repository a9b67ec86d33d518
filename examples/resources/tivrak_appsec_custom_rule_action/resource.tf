data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

resource "tivrak_appsec_custom_rule" "admin_paths" {
  config_id = data.tivrak_appsec_configuration.example.config_id
  custom_rule = jsonencode({
    name = "Admin paths"
    tag  = ["admin"]
    conditions = [
      {
        type          = "pathMatch"
        positiveMatch = true
        value         = ["/admin/*"]
        valueWildcard = true
      },
    ]
  })
}

# The policy denies the requests the custom rule matches; destroying the resource sets the action
# back to none.
resource "tivrak_appsec_custom_rule_action" "example" {
  config_id          = data.tivrak_appsec_configuration.example.config_id
  security_policy_id = data.tivrak_appsec_security_policy.example.security_policy_id
  custom_rule_id     = tivrak_appsec_custom_rule.admin_paths.custom_rule_id
  custom_rule_action = "deny"
}
