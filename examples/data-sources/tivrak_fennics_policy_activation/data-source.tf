# The version of a policy that is active on production; "prod" serves policies of either API,
# where the older one refuses "production".
data "tivrak_fennics_policy_activation" "example" {
  policy_id = 123456
  network   = "prod"
}

output "active_version" {
  value = data.tivrak_fennics_policy_activation.example.version
}
