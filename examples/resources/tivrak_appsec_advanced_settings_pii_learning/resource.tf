data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# The platform learns where the configuration's traffic carries personal data.
resource "tivrak_appsec_advanced_settings_pii_learning" "example" {
  config_id           = data.tivrak_appsec_configuration.example.config_id
  enable_pii_learning = true
}
