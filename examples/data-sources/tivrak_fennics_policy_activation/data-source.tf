# The version of a policy that is active on production.
data "tivrak_fennics_policy_activation" "example" {
  policy_id = 123456
  network   = "production"
}

output "active_version" {
  value = data.tivrak_fennics_policy_activation.example.version
}
