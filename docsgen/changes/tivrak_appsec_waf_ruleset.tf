# Rules and attack groups the policy's ruleset holds, and actions the platform takes.
resource "tivrak_appsec_waf_ruleset" "example" {
  rules = [
    {
      rule_id     = 699989
      rule_action = "alert"
    },
    {
      rule_id     = 3000
      rule_action = "deny"
    },
  ]

  attack_groups = [
    {
      attack_group        = "CMD"
      attack_group_action = "alert"
    },
    {
      attack_group        = "SQL"
      attack_group_action = "alert"
    },
  ]
}
