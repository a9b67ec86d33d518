data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# The request headers that carry the client's JA4 fingerprint to the origin.
data "tivrak_appsec_advanced_settings_ja4_fingerprint" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "ja4_fingerprint" {
  value = data.tivrak_appsec_advanced_settings_ja4_fingerprint.example.json
}
