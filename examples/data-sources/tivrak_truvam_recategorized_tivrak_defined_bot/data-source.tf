data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# The platform's own bots that the configuration moved into custom bot categories.
data "tivrak_truvam_recategorized_tivrak_defined_bot" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "recategorized_bots_json" {
  value = data.tivrak_truvam_recategorized_tivrak_defined_bot.example.json
}
