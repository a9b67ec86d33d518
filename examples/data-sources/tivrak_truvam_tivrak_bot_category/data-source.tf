# One of the platform's bot categories, by its name; its ID is what a bot category action names.
data "tivrak_truvam_tivrak_bot_category" "example" {
  category_name = "Web Search Engine Bots"
}

output "bot_category_json" {
  value = data.tivrak_truvam_tivrak_bot_category.example.json
}
