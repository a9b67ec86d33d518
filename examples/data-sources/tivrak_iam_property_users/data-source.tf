# The users blocked from a property, named by its asset ID (`asset_id` of tivrak_property).
data "tivrak_iam_property_users" "example" {
  asset_id  = "aid_123456"
  user_type = "blocked"
}

output "blocked_users" {
  value = data.tivrak_iam_property_users.example.users
}
