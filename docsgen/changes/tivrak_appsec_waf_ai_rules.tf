# An action the platform takes; a rule of the AI rule set (refused beside ai_rule_status).
resource "tivrak_appsec_waf_ai_rules" "example" {
  action  = "deny"
  rule_id = 3000100
}
