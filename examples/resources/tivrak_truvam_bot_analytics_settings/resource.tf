data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# Deleting the resource leaves the settings in the configuration.
resource "tivrak_truvam_bot_analytics_settings" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  bot_analytics_settings = jsonencode({
    addBotAnalyticsCookie = true
  })
}
