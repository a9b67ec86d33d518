data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# The custom deny actions of the configuration.
data "tivrak_appsec_custom_deny" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "custom_denies" {
  value = data.tivrak_appsec_custom_deny.example.output_text
}
