data "tivrak_iam_api_clients" "example" {}

output "api_clients" {
  value     = data.tivrak_iam_api_clients.example.api_clients
  sensitive = true
}
