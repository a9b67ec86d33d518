data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# Denies every request of a client in the penalty box; destroying the resource switches it off.
resource "tivrak_appsec_penalty_box" "example" {
  config_id              = data.tivrak_appsec_configuration.example.config_id
  security_policy_id     = data.tivrak_appsec_security_policy.example.security_policy_id
  penalty_box_protection = true
  penalty_box_action     = "deny"
}
