data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# The penalty box applies to requests for the login and account pages only.
resource "tivrak_appsec_penalty_box_conditions" "example" {
  config_id          = data.tivrak_appsec_configuration.example.config_id
  security_policy_id = data.tivrak_appsec_security_policy.example.security_policy_id
  penalty_box_conditions = jsonencode({
    conditionOperator = "OR"
    conditions = [
      {
        type          = "pathMatch"
        paths         = ["/login", "/account/*"]
        positiveMatch = true
      },
    ]
  })
}
