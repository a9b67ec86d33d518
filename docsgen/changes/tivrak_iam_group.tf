resource "tivrak_iam_group" "example" {
  # A move needs a group the account holds.
  parent_group_id = 23456
}
