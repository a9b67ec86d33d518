# The values that the bot analytics cookie settings accept.
data "tivrak_truvam_bot_analytics_cookie_values" "example" {}

output "cookie_values_json" {
  value = data.tivrak_truvam_bot_analytics_cookie_values.example.json
}
