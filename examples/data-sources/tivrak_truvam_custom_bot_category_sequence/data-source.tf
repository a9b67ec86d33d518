data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# The configuration's custom bot categories in the order of their evaluation.
data "tivrak_truvam_custom_bot_category_sequence" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "category_ids" {
  value = data.tivrak_truvam_custom_bot_category_sequence.example.category_ids
}
