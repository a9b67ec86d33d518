# The IDs of the verification warnings, as auto_approve_warnings takes them, and their texts.
data "tivrak_harlo_warnings" "example" {}

output "warnings" {
  value = data.tivrak_harlo_warnings.example.warnings
}
