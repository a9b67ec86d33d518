# The capacity of each location under one contract: approved, assigned and still free.
data "tivrak_parvex_capacities" "example" {
  contract_ids = ["ctr_1-ABCDE"]
}

output "capacities" {
  value = data.tivrak_parvex_capacities.example.capacities
}
