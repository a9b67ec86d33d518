data "tivrak_harlo_deployments" "example" {
  enrollment_id = 12345
}

output "expiry_date" {
  value = data.tivrak_harlo_deployments.example.expiry_date
}
