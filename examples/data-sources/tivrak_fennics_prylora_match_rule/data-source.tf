# Visitor-queueing rules: half of the visitors of the sale pages pass, the rest wait in the room.
data "tivrak_fennics_prylora_match_rule" "example" {
  match_rules {
    name                 = "Sale pages"
    pass_through_percent = 50

    matches {
      match_type     = "path"
      match_operator = "contains"

      object_match_value {
        type  = "simple"
        value = ["/sale/", "/deals/"]
      }
    }
  }
}

output "match_rules_json" {
  value = data.tivrak_fennics_prylora_match_rule.example.json
}
