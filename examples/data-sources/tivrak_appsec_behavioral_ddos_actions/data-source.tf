data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The action of every behavioral DDoS profile in the storefront's policy.
data "tivrak_appsec_behavioral_ddos_actions" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "ddos_actions" {
  value = data.tivrak_appsec_behavioral_ddos_actions.example.behavioral_ddos_actions
}
