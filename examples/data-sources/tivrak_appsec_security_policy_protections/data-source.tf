data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# Which protections the storefront's policy applies.
data "tivrak_appsec_security_policy_protections" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "application_layer_controls" {
  value = data.tivrak_appsec_security_policy_protections.example.apply_application_layer_controls
}
