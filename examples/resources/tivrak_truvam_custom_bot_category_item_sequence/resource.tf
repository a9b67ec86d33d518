data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

resource "tivrak_truvam_custom_bot_category" "partners" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  custom_bot_category = jsonencode({
    categoryName = "Partner bots"
  })
}

resource "tivrak_truvam_custom_defined_bot" "price_checker" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  custom_defined_bot = <<-EOT
    {"botName": "Partner price checker", "categoryId": "${tivrak_truvam_custom_bot_category.partners.category_id}"}
  EOT
}

resource "tivrak_truvam_custom_defined_bot" "link_checker" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  custom_defined_bot = <<-EOT
    {"botName": "Partner link checker", "categoryId": "${tivrak_truvam_custom_bot_category.partners.category_id}"}
  EOT
}

# The order in which the bots of the category are matched; deleting the resource leaves the order as it is.
resource "tivrak_truvam_custom_bot_category_item_sequence" "example" {
  config_id   = data.tivrak_appsec_configuration.storefront.config_id
  category_id = tivrak_truvam_custom_bot_category.partners.category_id
  bot_ids = [
    tivrak_truvam_custom_defined_bot.price_checker.bot_id,
    tivrak_truvam_custom_defined_bot.link_checker.bot_id,
  ]
}
