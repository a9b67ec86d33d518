data "tivrak_quinby_applications" "example" {
  contract_id = "1-ABCDE"
}

output "applications" {
  value = data.tivrak_quinby_applications.example.apps
}
