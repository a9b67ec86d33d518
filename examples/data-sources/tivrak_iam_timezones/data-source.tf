# The values that a user's time_zone accepts.
data "tivrak_iam_timezones" "example" {}

output "timezones" {
  value = data.tivrak_iam_timezones.example.timezones
}
