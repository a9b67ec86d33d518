# The property rule that runs the function, to be added to a property's rule tree.
data "tivrak_morviks_property_rules" "example" {
  morvik_id = 4321
}

output "rule_json" {
  value = data.tivrak_morviks_property_rules.example.json
}
