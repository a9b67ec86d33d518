# An enrollment with its settings and the domain-validation challenges still to be met.
data "tivrak_harlo_enrollment" "example" {
  enrollment_id = 12345
}

output "dns_challenges" {
  value = data.tivrak_harlo_enrollment.example.dns_challenges
}
