# Forward-rewrite rules: the old API path is served from the v2 path of the API origin.
data "tivrak_fennics_tazmir_match_rule" "example" {
  match_rules {
    name = "Legacy API"

    matches {
      match_type     = "path"
      match_operator = "equals"
      match_value    = "/api/v1/*"
    }

    forward_settings {
      origin_id                 = "storefront_api"
      path_and_qs               = "/api/v2/"
      use_incoming_query_string = true
    }
  }
}

output "match_rules_json" {
  value = data.tivrak_fennics_tazmir_match_rule.example.json
}
