data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# The cookie the edge sets for bot analytics; deleting the resource leaves the settings in the configuration.
resource "tivrak_truvam_bot_analytics_cookie" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  bot_analytics_cookie = jsonencode({
    cookieNames = ["session_id", "cart_id"]
  })
}
