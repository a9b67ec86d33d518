data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

resource "tivrak_networklist_network_list" "embargoed" {
  name        = "Embargoed countries"
  type        = "GEO"
  description = "Countries the storefront does not serve"
  list        = ["KP", "IR"]
  mode        = "REPLACE"
}

resource "tivrak_networklist_network_list" "abusive" {
  name        = "Abusive ranges"
  type        = "IP"
  description = "Address ranges that scraped or flooded the storefront"
  list        = ["203.0.113.0/24"]
  mode        = "REPLACE"
}

resource "tivrak_networklist_network_list" "partners" {
  name        = "Partner offices"
  type        = "IP"
  description = "Address ranges of partners, let through whatever the firewall blocks"
  list        = ["198.51.100.0/24"]
  mode        = "REPLACE"
}

# Blocks the embargoed countries and the abusive ranges, and lets the partners' addresses through.
resource "tivrak_appsec_ip_geo" "example" {
  config_id          = data.tivrak_appsec_configuration.example.config_id
  security_policy_id = data.tivrak_appsec_security_policy.example.security_policy_id
  mode               = "block"

  geo_controls {
    action            = "deny"
    geo_network_lists = [tivrak_networklist_network_list.embargoed.uniqueid]
  }

  ip_controls {
    action           = "deny"
    ip_network_lists = [tivrak_networklist_network_list.abusive.uniqueid]
  }

  exception_ip_network_lists = [tivrak_networklist_network_list.partners.uniqueid]
}
