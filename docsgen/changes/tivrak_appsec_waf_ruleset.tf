# Rules and attack groups the policy's ruleset holds, actions the platform takes, and condition
# exceptions of each's own form.
resource "tivrak_appsec_waf_ruleset" "example" {
  rules = [
    {
      rule_id     = 699989
      rule_action = "alert"
      condition_exception = jsonencode({
        conditions = [{ type = "pathMatch", paths = ["/healthcheck"], positiveMatch = false }]
      })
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
      condition_exception = jsonencode({
        exception = { specificHeaderCookieParamXmlOrJsonNames = [{ names = ["search_history"], selector = "REQUEST_COOKIES" }] }
      })
    },
    {
      attack_group        = "SQL"
      attack_group_action = "alert"
    },
  ]
}
