# A policy of the configuration: the setting becomes that policy's own.
resource "tivrak_appsec_advanced_settings_attack_payload_logging" "example" {
  security_policy_id = "sp04_1004"
}
