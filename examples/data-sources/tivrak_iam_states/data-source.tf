# The values that a user's state accepts in one country.
data "tivrak_iam_states" "example" {
  country = "USA"
}

output "states" {
  value = data.tivrak_iam_states.example.states
}
