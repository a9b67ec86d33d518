data "tivrak_quinby_connectors" "example" {
  contract_id = "1-ABCDE"
}

output "connectors" {
  value = data.tivrak_quinby_connectors.example.connectors
}
