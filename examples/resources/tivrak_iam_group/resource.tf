# A group for the storefront team, under the account's group 12345.
resource "tivrak_iam_group" "example" {
  name            = "Storefront"
  parent_group_id = 12345
}
