# Every enrollment of one contract.
data "tivrak_harlo_enrollments" "example" {
  contract_id = "ctr_1-ABCDE"
}

output "enrollments" {
  value = data.tivrak_harlo_enrollments.example.enrollments
}
