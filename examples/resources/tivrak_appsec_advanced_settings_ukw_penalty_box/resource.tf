data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# Clients are blocked for 30 minutes; one attack group and one rule never put a client in the
# penalty box.
resource "tivrak_appsec_advanced_settings_ukw_penalty_box" "example" {
  config_id      = data.tivrak_appsec_configuration.example.config_id
  block_duration = 30

  qualification_exclusions {
    attack_groups = ["OUTBOUND"]
    rules         = [950002]
  }
}
