# One API client of the account; without client_id, the one you sign your requests with.
data "tivrak_iam_api_client" "example" {
  client_id = "k5t4ypcmnz7wk3g2"
}

output "api_client_name" {
  value = data.tivrak_iam_api_client.example.client_name
}
