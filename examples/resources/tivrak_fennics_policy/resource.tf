# Redirects the retired shop paths; the rules come from the redirect match-rule data source.
data "tivrak_fennics_skelvar_match_rule" "redirects" {
  match_rules {
    name         = "Old shop"
    match_url    = "www.example.com/shop/*"
    redirect_url = "https://www.example.com/store/"
    status_code  = 301
  }
}

resource "tivrak_fennics_policy" "example" {
  name        = "storefront_redirects"
  fennic_code = "SKLV"
  group_id    = "grp_12345"
  description = "Redirects of the storefront"
  match_rules = data.tivrak_fennics_skelvar_match_rule.redirects.json
}
