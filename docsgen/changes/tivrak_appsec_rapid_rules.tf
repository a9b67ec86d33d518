resource "tivrak_appsec_rapid_rules" "example" {
  default_action = "deny"
}
