data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_truvam_bot_analytics_settings" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "bot_analytics_settings_json" {
  value = data.tivrak_truvam_bot_analytics_settings.example.json
}
