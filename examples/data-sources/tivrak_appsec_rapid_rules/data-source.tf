data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The rapid rules of the storefront's policy, with the days left before each one expires.
data "tivrak_appsec_rapid_rules" "example" {
  config_id              = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id     = data.tivrak_appsec_security_policy.storefront.security_policy_id
  include_expiry_details = true
}

output "rapid_rules" {
  value = data.tivrak_appsec_rapid_rules.example.rapid_rules
}
