# Another group of the contract.
resource "tivrak_property_include_activation" "example" {
  group_id = "grp_54321"
}
