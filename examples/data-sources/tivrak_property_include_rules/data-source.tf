# The rule tree of an include's version 2.
data "tivrak_property_include_rules" "example" {
  include_id  = "inc_123456"
  contract_id = "ctr_1-ABCDE"
  group_id    = "grp_12345"
  version     = 2
}

output "rules" {
  value = data.tivrak_property_include_rules.example.rules
}
