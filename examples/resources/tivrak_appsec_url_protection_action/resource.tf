data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

resource "tivrak_appsec_url_protection_policy" "search" {
  config_id          = data.tivrak_appsec_configuration.example.config_id
  name               = "Search"
  max_rate_threshold = 200

  hostname_paths = [
    {
      hostname = "shop.example.com"
      paths    = ["/search"]
    },
  ]

  # Above 100 requests a second, load shedding turns bots away first.
  intelligent_load_shedding = {
    hits_per_sec = 100
    categories   = ["BOTS"]
  }
}

# The policy denies requests over the search page's rate cap and alerts on those load shedding
# turns away; destroying the resource sets both actions to none.
resource "tivrak_appsec_url_protection_action" "example" {
  config_id                 = data.tivrak_appsec_configuration.example.config_id
  security_policy_id        = data.tivrak_appsec_security_policy.example.security_policy_id
  url_protection_policy_id  = tivrak_appsec_url_protection_policy.search.url_protection_policy_id
  max_rate_threshold_action = "deny"
  load_shedding_action      = "alert"
}
