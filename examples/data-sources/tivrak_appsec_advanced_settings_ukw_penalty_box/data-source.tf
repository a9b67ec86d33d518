data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# How long the adaptive engine's penalty box blocks a client, and which clients it never holds.
data "tivrak_appsec_advanced_settings_ukw_penalty_box" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "ukw_penalty_box" {
  value = data.tivrak_appsec_advanced_settings_ukw_penalty_box.example.json
}
