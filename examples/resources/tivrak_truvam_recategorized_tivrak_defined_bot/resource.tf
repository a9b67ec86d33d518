data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

resource "tivrak_truvam_custom_bot_category" "partners" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  custom_bot_category = jsonencode({
    categoryName = "Partner bots"
  })
}

# Moves one of the platform's own bots (its ID comes from the data source tivrak_truvam_tivrak_defined_bot)
# into the partners' category.
resource "tivrak_truvam_recategorized_tivrak_defined_bot" "example" {
  config_id   = data.tivrak_appsec_configuration.storefront.config_id
  bot_id      = "0a1c7c3e-5d7b-4e2a-9f61-3b8e2d4c6a15"
  category_id = tivrak_truvam_custom_bot_category.partners.category_id
}
