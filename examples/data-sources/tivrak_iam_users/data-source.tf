# The users of group 12345.
data "tivrak_iam_users" "example" {
  group_id = 12345
}

output "users" {
  value = data.tivrak_iam_users.example.users
}
