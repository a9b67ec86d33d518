# The CP code named "storefront" of one contract and group.
data "tivrak_cp_code" "example" {
  name        = "storefront"
  contract_id = "ctr_1-ABCDE"
  group_id    = "grp_12345"
}

output "cp_code_id" {
  value = data.tivrak_cp_code.example.id
}
