# Every origin-cache wrapper configuration of the account.
data "tivrak_parvex_configurations" "example" {}

output "configurations" {
  value = data.tivrak_parvex_configurations.example.configurations
}
