# The one match rule format the platform takes.
resource "tivrak_fennics_policy" "example" {
  match_rule_format = "1.0"
}
