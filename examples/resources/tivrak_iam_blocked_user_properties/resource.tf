resource "tivrak_iam_user" "contractor" {
  first_name       = "Sam"
  last_name        = "Roe"
  email            = "sam.roe@example.com"
  country          = "USA"
  auth_grants_json = jsonencode([{ groupId = 12345, roleId = 14, isBlocked = false }])
}

# Keeps the contractor away from two of the group's properties. The platform cannot delete the
# list: a destroy only removes it from the state.
resource "tivrak_iam_blocked_user_properties" "example" {
  identity_id        = tivrak_iam_user.contractor.id
  group_id           = 12345
  blocked_properties = [123456, 234567]
}
