# The APIs user jdoe may grant to an API client of their own.
data "tivrak_iam_allowed_apis" "example" {
  username    = "jdoe"
  client_type = "CLIENT"
}

output "allowed_apis" {
  value = data.tivrak_iam_allowed_apis.example.allowed_apis
}
