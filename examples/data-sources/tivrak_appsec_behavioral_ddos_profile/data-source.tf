data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# One behavioral DDoS profile of the configuration, by its ID
# (tivrak_appsec_behavioral_ddos_profiles lists them).
data "tivrak_appsec_behavioral_ddos_profile" "example" {
  config_id                  = data.tivrak_appsec_configuration.storefront.config_id
  behavioral_ddos_profile_id = 1234
}

output "ddos_profile_sensitivity" {
  value = data.tivrak_appsec_behavioral_ddos_profile.example.sensitivity
}
