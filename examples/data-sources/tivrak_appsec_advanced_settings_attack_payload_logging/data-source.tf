data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# Whether the storefront's policy logs the bodies of requests and responses that triggered an attack
# (without security_policy_id, the configuration-wide setting).
data "tivrak_appsec_advanced_settings_attack_payload_logging" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "attack_payload_logging" {
  value = data.tivrak_appsec_advanced_settings_attack_payload_logging.example.json
}
