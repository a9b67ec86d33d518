# The rule tree of a property's latest version.
data "tivrak_property_rules" "example" {
  property_id = "prp_123456"
  contract_id = "ctr_1-ABCDE"
  group_id    = "grp_12345"
}

output "rules" {
  value = data.tivrak_property_rules.example.rules
}
