# The values that the bot analytics settings accept.
data "tivrak_truvam_bot_analytics_settings_values" "example" {}

output "settings_values_json" {
  value = data.tivrak_truvam_bot_analytics_settings_values.example.json
}
