data "tivrak_iam_password_policy" "example" {}

output "password_min_length" {
  value = data.tivrak_iam_password_policy.example.min_length
}
