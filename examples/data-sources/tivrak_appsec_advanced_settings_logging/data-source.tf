data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# Which cookies and headers the storefront's policy logs (without security_policy_id, the
# configuration-wide setting).
data "tivrak_appsec_advanced_settings_logging" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "header_logging" {
  value = data.tivrak_appsec_advanced_settings_logging.example.json
}
