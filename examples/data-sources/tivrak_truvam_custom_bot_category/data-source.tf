data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# Every custom bot category of the configuration; `category_id` narrows the answer to one.
data "tivrak_truvam_custom_bot_category" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "custom_bot_categories_json" {
  value = data.tivrak_truvam_custom_bot_category.example.json
}
