# The rule formats the platform offers.
data "tivrak_property_rule_formats" "example" {}

output "rule_formats" {
  value = data.tivrak_property_rule_formats.example.rule_format
}
