# Allow/deny rules: requests from two countries are refused with the branded page.
data "tivrak_fennics_gorvant_match_rule" "example" {
  match_rules {
    name       = "Blocked countries"
    allow_deny = "denybranded"

    matches {
      match_type     = "countrycode"
      match_operator = "equals"
      check_ips      = "CONNECTING_IP"

      object_match_value {
        type  = "simple"
        value = ["AQ", "BV"]
      }
    }
  }
}

output "match_rules_json" {
  value = data.tivrak_fennics_gorvant_match_rule.example.json
}
