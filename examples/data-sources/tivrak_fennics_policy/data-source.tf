# The latest version of a policy found by its name.
data "tivrak_fennics_policy" "example" {
  name = "storefront_redirects"
}

output "match_rules" {
  value = data.tivrak_fennics_policy.example.match_rules
}
