# The users who would lose access if group 67890 moved under group 12345.
data "tivrak_iam_users_affected_by_moving_group" "example" {
  source_group_id      = 67890
  destination_group_id = 12345
  user_type            = "lostAccess"
}

output "affected_users" {
  value = data.tivrak_iam_users_affected_by_moving_group.example.users
}
