data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# The custom rules of the configuration.
data "tivrak_appsec_custom_rules" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "custom_rules" {
  value = data.tivrak_appsec_custom_rules.example.output_text
}
