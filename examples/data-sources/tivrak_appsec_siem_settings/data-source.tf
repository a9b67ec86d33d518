data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# Whether the configuration sends its security events to SIEM, and for which policies.
data "tivrak_appsec_siem_settings" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "siem_settings" {
  value = data.tivrak_appsec_siem_settings.example.output_text
}
