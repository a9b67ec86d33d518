# The roles you can grant to users and API clients, with their IDs.
data "tivrak_iam_grantable_roles" "example" {}

output "grantable_roles" {
  value = data.tivrak_iam_grantable_roles.example.grantable_roles
}
