data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# The URL evasion defense of the configuration, with its rules and the client lists exempt from
# them.
data "tivrak_appsec_advanced_settings_url_evasion_defense" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "url_evasion_defense_status" {
  value = data.tivrak_appsec_advanced_settings_url_evasion_defense.example.status
}
