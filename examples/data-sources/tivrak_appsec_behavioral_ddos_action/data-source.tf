data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The action the storefront's policy takes when one behavioral DDoS profile triggers
# (tivrak_appsec_behavioral_ddos_profiles lists their IDs).
data "tivrak_appsec_behavioral_ddos_action" "example" {
  config_id                  = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id         = data.tivrak_appsec_security_policy.storefront.security_policy_id
  behavioral_ddos_profile_id = 1234
}

output "ddos_action" {
  value = data.tivrak_appsec_behavioral_ddos_action.example.action
}
