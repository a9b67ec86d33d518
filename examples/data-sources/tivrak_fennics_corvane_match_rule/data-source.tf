# Load-balancer rules: European visitors go to the EU origin, everyone else to the default one.
data "tivrak_fennics_corvane_match_rule" "example" {
  match_rules {
    name = "Europe"

    matches {
      match_type     = "continent"
      match_operator = "equals"
      check_ips      = "CONNECTING_IP XFF_HEADERS"

      object_match_value {
        type  = "simple"
        value = ["EU"]
      }
    }

    forward_settings {
      origin_id = "storefront_eu"
    }
  }

  match_rules {
    name           = "Everyone else"
    matches_always = true

    forward_settings {
      origin_id = "storefront_lb"
    }
  }
}

output "match_rules_json" {
  value = data.tivrak_fennics_corvane_match_rule.example.json
}
