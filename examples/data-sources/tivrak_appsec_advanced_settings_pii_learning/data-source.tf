data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# Whether the configuration learns which request parameters carry personal data.
data "tivrak_appsec_advanced_settings_pii_learning" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "pii_learning" {
  value = data.tivrak_appsec_advanced_settings_pii_learning.example.json
}
