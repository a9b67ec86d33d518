data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The conditions under which the storefront's policy keeps the Pragma debug headers in its responses
# instead of removing them.
data "tivrak_appsec_advanced_settings_pragma_header" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "pragma_header" {
  value = data.tivrak_appsec_advanced_settings_pragma_header.example.json
}
