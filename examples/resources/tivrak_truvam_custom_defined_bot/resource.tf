data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

resource "tivrak_truvam_custom_bot_category" "partners" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  custom_bot_category = jsonencode({
    categoryName = "Partner bots"
  })
}

# A bot the platform does not know, recognised by its user agent and put in the partners' category.
resource "tivrak_truvam_custom_defined_bot" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  custom_defined_bot = <<-EOT
    {
      "botName": "Partner price checker",
      "categoryId": "${tivrak_truvam_custom_bot_category.partners.category_id}",
      "conditions": [
        {
          "checkName": "UserAgentCheck",
          "valueWildcard": true,
          "values": ["*PriceCheck/2.*"]
        }
      ]
    }
  EOT
}
