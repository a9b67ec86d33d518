data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# The IP client lists of the storefront's known partners.
data "tivrak_clientlist_lists" "partners" {
  name = "Partners"
  type = ["IP"]
}

# Caps the search page at 200 requests a second; above 100 a second, load shedding turns away
# bots and clients outside the partners' lists first.
resource "tivrak_appsec_url_protection_policy" "example" {
  config_id          = data.tivrak_appsec_configuration.example.config_id
  name               = "Search"
  description        = "Rate cap of the search page"
  max_rate_threshold = 200

  hostname_paths = [
    {
      hostname = "shop.example.com"
      paths    = ["/search", "/search/*"]
    },
  ]

  intelligent_load_shedding = {
    hits_per_sec = 100
    categories   = ["BOTS"]
    custom_criteria = [
      {
        type           = "CLIENT_LIST"
        list_ids       = data.tivrak_clientlist_lists.partners.list_ids
        positive_match = false
      },
    ]
  }
}
