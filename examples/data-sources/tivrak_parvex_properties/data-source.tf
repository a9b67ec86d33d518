# The properties of one contract that no configuration serves yet.
data "tivrak_parvex_properties" "example" {
  contract_ids = ["ctr_1-ABCDE"]
  unused       = true
}

output "unused_properties" {
  value = data.tivrak_parvex_properties.example.properties
}
