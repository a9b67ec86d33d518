data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

resource "tivrak_truvam_custom_bot_category" "partners" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  custom_bot_category = jsonencode({
    categoryName = "Partner bots"
  })
}

resource "tivrak_truvam_custom_bot_category" "scrapers" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  custom_bot_category = jsonencode({
    categoryName = "Known scrapers"
  })
}

# The order in which the configuration's custom bot categories are evaluated; deleting the resource
# leaves the order as it is.
resource "tivrak_truvam_custom_bot_category_sequence" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  category_ids = [
    tivrak_truvam_custom_bot_category.partners.category_id,
    tivrak_truvam_custom_bot_category.scrapers.category_id,
  ]
}
