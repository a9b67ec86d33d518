data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# Every behavioral DDoS profile of the configuration.
data "tivrak_appsec_behavioral_ddos_profiles" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "ddos_profiles" {
  value = data.tivrak_appsec_behavioral_ddos_profiles.example.behavioral_ddos_profiles
}
