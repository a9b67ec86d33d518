# The account's group tree, as far as you hold the admin role in it.
data "tivrak_iam_groups" "example" {}

output "groups" {
  value = data.tivrak_iam_groups.example.groups
}
