data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The IP/geo firewall of the storefront's policy: its mode and the network lists it blocks.
data "tivrak_appsec_ip_geo" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "ip_geo_mode" {
  value = data.tivrak_appsec_ip_geo.example.mode
}
