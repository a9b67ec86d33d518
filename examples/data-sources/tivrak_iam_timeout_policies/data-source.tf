# The session timeouts a user's session_timeout accepts, by name, in seconds.
data "tivrak_iam_timeout_policies" "example" {}

output "timeout_policies" {
  value = data.tivrak_iam_timeout_policies.example.policies
}
