data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# The bots of one custom bot category in the order they are matched.
data "tivrak_truvam_custom_bot_category_item_sequence" "example" {
  config_id   = data.tivrak_appsec_configuration.storefront.config_id
  category_id = "c5e0d5a1-0e36-4b4b-9b38-7a0a6f4f2f1e"
}

output "bot_ids" {
  value = data.tivrak_truvam_custom_bot_category_item_sequence.example.bot_ids
}
