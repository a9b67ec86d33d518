# Gradual-release rules: a tenth of the traffic to the store goes to the new origin.
data "tivrak_fennics_brondel_match_rule" "example" {
  match_rules {
    name      = "New store origin"
    match_url = "www.example.com/store/*"

    forward_settings {
      origin_id = "storefront_next"
      percent   = 10
    }
  }
}

output "match_rules_json" {
  value = data.tivrak_fennics_brondel_match_rule.example.json
}
