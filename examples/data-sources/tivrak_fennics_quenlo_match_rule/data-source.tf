# API-queueing rules: during a surge, 80 percent of checkout API calls reach the origin.
data "tivrak_fennics_quenlo_match_rule" "example" {
  match_rules {
    name                 = "Checkout API"
    pass_through_percent = 80

    matches {
      match_type     = "path"
      match_operator = "equals"
      match_value    = "/api/checkout"
    }
  }
}

output "match_rules_json" {
  value = data.tivrak_fennics_quenlo_match_rule.example.json
}
