data "tivrak_fennics_shared_policy" "example" {
  policy_id = 234567
}

output "activations" {
  value = data.tivrak_fennics_shared_policy.example.activations
}
