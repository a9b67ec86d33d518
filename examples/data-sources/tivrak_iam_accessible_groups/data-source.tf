# The groups that user jdoe can reach, with the role held in each.
data "tivrak_iam_accessible_groups" "example" {
  username = "jdoe"
}

output "accessible_groups" {
  value = data.tivrak_iam_accessible_groups.example.accessible_groups
}
