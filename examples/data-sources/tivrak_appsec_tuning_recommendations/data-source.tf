data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# The exceptions the platform proposes for the storefront's policy, from the active rule set.
data "tivrak_appsec_tuning_recommendations" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "tuning_recommendations" {
  value = data.tivrak_appsec_tuning_recommendations.example.json
}
