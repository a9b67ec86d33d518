# The points of presence that can serve applications; their regions are what popregion takes.
data "tivrak_quinby_pops" "example" {}

output "pops" {
  value = data.tivrak_quinby_pops.example.pops
}
