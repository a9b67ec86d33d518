# The users whose access to property 123456 is blocked.
data "tivrak_iam_property_users" "example" {
  asset_id  = "aid_123456"
  user_type = "blocked"
}

output "blocked_users" {
  value = data.tivrak_iam_property_users.example.users
}
