data "tivrak_contracts" "example" {}

output "contracts" {
  value = data.tivrak_contracts.example.contracts
}
