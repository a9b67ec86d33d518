# Redirect rules: retired shop paths move to the store, and mobile visitors of the home page go
# to the mobile site with their query string.
data "tivrak_fennics_skelvar_match_rule" "example" {
  match_rules {
    name         = "Old shop"
    match_url    = "www.example.com/shop/*"
    redirect_url = "https://www.example.com/store/"
    status_code  = 301
  }

  match_rules {
    name                      = "Mobile home"
    redirect_url              = "https://m.example.com/"
    status_code               = 302
    use_incoming_query_string = true

    matches {
      match_type     = "path"
      match_operator = "equals"
      match_value    = "/"
    }

    matches {
      match_type     = "header"
      match_operator = "contains"

      object_match_value {
        type = "object"
        name = "User-Agent"
        options {
          value = ["Android", "iPhone"]
        }
      }
    }
  }
}

output "match_rules_json" {
  value = data.tivrak_fennics_skelvar_match_rule.example.json
}
