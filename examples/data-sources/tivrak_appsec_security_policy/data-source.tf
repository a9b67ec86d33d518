data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# A security policy of the configuration by its name.
data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

output "security_policy_id" {
  value = data.tivrak_appsec_security_policy.example.security_policy_id
}
