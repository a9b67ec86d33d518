# The properties that use an include, and whether their active versions do.
data "tivrak_property_include_parents" "example" {
  include_id  = "inc_123456"
  contract_id = "ctr_1-ABCDE"
  group_id    = "grp_12345"
}

output "parents" {
  value = data.tivrak_property_include_parents.example.parents
}
