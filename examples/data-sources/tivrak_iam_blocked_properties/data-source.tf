# The properties of one contract that are blocked for a user in group 12345.
data "tivrak_iam_blocked_properties" "example" {
  ui_identity_id = "A-B-1CN7UZ"
  group_id       = 12345
  contract_id    = "ctr_1-ABCDE"
}

output "blocked_properties" {
  value = data.tivrak_iam_blocked_properties.example.blocked_properties
}
