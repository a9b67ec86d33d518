# One of the platform's own bots, by its name; its ID is what a recategorized bot names.
data "tivrak_truvam_tivrak_defined_bot" "example" {
  bot_name = "Web Archive Crawler"
}

output "bot_json" {
  value = data.tivrak_truvam_tivrak_defined_bot.example.json
}
