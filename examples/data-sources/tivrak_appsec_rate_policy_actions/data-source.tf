data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The IPv4 and IPv6 actions the storefront's policy takes for each rate policy.
data "tivrak_appsec_rate_policy_actions" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "rate_policy_actions" {
  value = data.tivrak_appsec_rate_policy_actions.example.output_text
}
