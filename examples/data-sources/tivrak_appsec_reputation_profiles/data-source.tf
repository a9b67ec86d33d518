data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# The client reputation profiles of the configuration.
data "tivrak_appsec_reputation_profiles" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "reputation_profiles" {
  value = data.tivrak_appsec_reputation_profiles.example.output_text
}
