# A user with role 14 in group 12345 (IDs from tivrak_iam_grantable_roles and tivrak_iam_groups),
# who signs in with two-factor authentication.
resource "tivrak_iam_user" "example" {
  first_name = "Jane"
  last_name  = "Doe"
  email      = "jane.doe@example.com"
  country    = "USA"
  phone      = "(617) 555-0123"
  enable_tfa = true

  auth_grants_json = jsonencode([
    {
      groupId   = 12345
      roleId    = 14
      isBlocked = false
    },
  ])
}
