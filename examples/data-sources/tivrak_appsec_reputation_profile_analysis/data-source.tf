data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront policy"
}

# Whether the storefront's policy passes its client reputation findings on to the origin in request
# headers.
data "tivrak_appsec_reputation_profile_analysis" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
}

output "reputation_analysis" {
  value = data.tivrak_appsec_reputation_profile_analysis.example.json
}
