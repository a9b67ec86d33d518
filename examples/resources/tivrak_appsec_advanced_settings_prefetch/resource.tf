data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# Prefetch requests are inspected for the dynamic file extensions listed, and not by rate controls.
resource "tivrak_appsec_advanced_settings_prefetch" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  enable_app_layer     = true
  all_extensions       = false
  extensions           = ["cgi", "jsp", "aspx", "php"]
  enable_rate_controls = false
}
