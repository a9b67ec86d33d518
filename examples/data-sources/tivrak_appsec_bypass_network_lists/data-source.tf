data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The network lists whose clients bypass the protections of the storefront's policy.
data "tivrak_appsec_bypass_network_lists" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "bypass_network_lists" {
  value = data.tivrak_appsec_bypass_network_lists.example.bypass_network_list
}
