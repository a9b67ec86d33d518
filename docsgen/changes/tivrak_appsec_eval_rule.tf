# Another rule of the policy's evaluation rule set, and a condition exception the platform takes.
resource "tivrak_appsec_eval_rule" "example" {
  rule_id = 950006
  condition_exception = jsonencode({
    conditions = [{ type = "pathMatch", paths = ["/healthcheck"], positiveMatch = false }]
  })
}
