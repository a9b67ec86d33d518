data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# How the storefront's policy injects the client-side protection script into its pages.
data "tivrak_appsec_clientside_protection_configuration" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "injection_criteria" {
  value = data.tivrak_appsec_clientside_protection_configuration.example.injection_criteria
}
