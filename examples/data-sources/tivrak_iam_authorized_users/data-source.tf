# The users who may own an API client.
data "tivrak_iam_authorized_users" "example" {}

output "authorized_users" {
  value = data.tivrak_iam_authorized_users.example.authorized_users
}
