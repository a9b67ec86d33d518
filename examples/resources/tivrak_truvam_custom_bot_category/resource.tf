data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# A category of the configuration for the bots of partners, named by its `category_id`.
resource "tivrak_truvam_custom_bot_category" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  custom_bot_category = jsonencode({
    categoryName = "Partner bots"
    description  = "Price comparison and affiliate crawlers of our partners"
  })
}
