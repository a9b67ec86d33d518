# Audience-split rules: visitors in the beta cookie group see the new site's origin.
data "tivrak_fennics_wistram_match_rule" "example" {
  match_rules {
    name      = "Beta testers"
    match_url = "www.example.com/*"

    matches {
      match_type     = "cookie"
      match_operator = "equals"

      object_match_value {
        type = "object"
        name = "audience"
        options {
          value = ["beta"]
        }
      }
    }

    forward_settings {
      origin_id                 = "storefront_beta"
      use_incoming_query_string = true
    }
  }
}

output "match_rules_json" {
  value = data.tivrak_fennics_wistram_match_rule.example.json
}
