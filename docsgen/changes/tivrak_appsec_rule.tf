# Another rule of the policy's rule set.
resource "tivrak_appsec_rule" "example" {
  rule_id = 950006
}
