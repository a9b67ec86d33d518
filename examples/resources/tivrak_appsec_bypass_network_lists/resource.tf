data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

resource "tivrak_networklist_network_list" "monitoring" {
  name        = "Uptime monitors"
  type        = "IP"
  description = "Addresses of the uptime monitoring service"
  list        = ["203.0.113.10", "203.0.113.11"]
  mode        = "REPLACE"
}

# Requests from these network lists bypass the policy's protections.
resource "tivrak_appsec_bypass_network_lists" "example" {
  config_id           = data.tivrak_appsec_configuration.example.config_id
  security_policy_id  = data.tivrak_appsec_security_policy.example.security_policy_id
  bypass_network_list = [tivrak_networklist_network_list.monitoring.uniqueid]
}
