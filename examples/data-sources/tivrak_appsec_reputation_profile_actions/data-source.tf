data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The action the storefront's policy takes for each reputation profile.
data "tivrak_appsec_reputation_profile_actions" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "reputation_profile_actions" {
  value = data.tivrak_appsec_reputation_profile_actions.example.output_text
}
