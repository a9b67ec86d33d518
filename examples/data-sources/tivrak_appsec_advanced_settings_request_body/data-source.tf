data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# How many kilobytes of a request body the storefront's policy inspects.
data "tivrak_appsec_advanced_settings_request_body" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "request_body_inspection" {
  value = data.tivrak_appsec_advanced_settings_request_body.example.json
}
