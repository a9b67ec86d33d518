# Another group of the contract.
resource "tivrak_property_include" "example" {
  group_id = "grp_54321"
}
