data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# Sets the actions of a few rules and attack groups in one request; others keep theirs.
resource "tivrak_appsec_waf_ruleset" "example" {
  config_id          = data.tivrak_appsec_configuration.example.config_id
  security_policy_id = data.tivrak_appsec_security_policy.example.security_policy_id

  rules = [
    {
      rule_id     = 950002
      rule_action = "deny"
    },
    {
      rule_id     = 950006
      rule_action = "alert"
    },
  ]

  attack_groups = [
    {
      attack_group        = "SQL"
      attack_group_action = "deny"
    },
    {
      attack_group        = "XSS"
      attack_group_action = "deny"
    },
  ]
}
