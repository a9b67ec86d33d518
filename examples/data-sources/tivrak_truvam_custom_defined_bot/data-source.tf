data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# One custom defined bot of the configuration; without `bot_id`, all of them.
data "tivrak_truvam_custom_defined_bot" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  bot_id    = "8d2f0c4e-7b1a-4f3e-a5c9-1e6d2b8f4a70"
}

output "custom_defined_bot_json" {
  value = data.tivrak_truvam_custom_defined_bot.example.json
}
