# Policy override

data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "example" {
  config_id            = data.tivrak_appsec_configuration.example.config_id
  security_policy_name = "Storefront checkout"
}

# The checkout policy inspects the first 32 KB of a request body, whatever the configuration's
# limit.
resource "tivrak_appsec_advanced_settings_request_body" "example" {
  config_id                              = data.tivrak_appsec_configuration.example.config_id
  security_policy_id                     = data.tivrak_appsec_security_policy.example.security_policy_id
  request_body_inspection_limit          = "32"
  request_body_inspection_limit_override = true
}
