data "tivrak_iam_group" "example" {
  group_id = 12345
}

output "group_name" {
  value = data.tivrak_iam_group.example.group_name
}
