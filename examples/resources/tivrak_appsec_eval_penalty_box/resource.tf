data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# During the evaluation, requests of a client in the penalty box only alert.
resource "tivrak_appsec_eval_penalty_box" "example" {
  config_id              = data.tivrak_appsec_configuration.example.config_id
  security_policy_id     = data.tivrak_appsec_security_policy.example.security_policy_id
  penalty_box_protection = true
  penalty_box_action     = "alert"
}
