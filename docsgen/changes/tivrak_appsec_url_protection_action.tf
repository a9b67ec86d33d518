# Another action each takes: one of alert, deny and none, or a custom deny.
resource "tivrak_appsec_url_protection_action" "example" {
  max_rate_threshold_action = "alert"
  load_shedding_action      = "deny"
}
