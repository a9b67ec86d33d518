# The standard and custom roles of the account.
data "tivrak_iam_roles" "example" {}

output "roles" {
  value = data.tivrak_iam_roles.example.roles
}
