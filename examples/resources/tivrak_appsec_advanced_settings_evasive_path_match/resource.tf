data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# Paths are also matched in the evasive forms attackers use to hide them.
resource "tivrak_appsec_advanced_settings_evasive_path_match" "example" {
  config_id         = data.tivrak_appsec_configuration.example.config_id
  enable_path_match = true
}
