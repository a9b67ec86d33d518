data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# Whether the configuration inspects prefetch requests, for which file extensions, and in its rate
# controls.
data "tivrak_appsec_advanced_settings_prefetch" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "prefetch" {
  value = data.tivrak_appsec_advanced_settings_prefetch.example.output_text
}
