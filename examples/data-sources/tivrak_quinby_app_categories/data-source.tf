data "tivrak_quinby_app_categories" "example" {
  contract_id = "1-ABCDE"
}

output "app_categories" {
  value = data.tivrak_quinby_app_categories.example.appcategories
}
