data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# During the evaluation, the SQL injection attack group of the evaluated rule set denies.
resource "tivrak_appsec_eval_group" "example" {
  config_id           = data.tivrak_appsec_configuration.example.config_id
  security_policy_id  = data.tivrak_appsec_security_policy.example.security_policy_id
  attack_group        = "SQL"
  attack_group_action = "deny"
}
