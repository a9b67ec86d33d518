# The values that a user's country accepts.
data "tivrak_iam_countries" "example" {}

output "countries" {
  value = data.tivrak_iam_countries.example.countries
}
