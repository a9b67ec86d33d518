data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# Whether the configuration matches evasive forms of request paths.
data "tivrak_appsec_advanced_settings_evasive_path_match" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "evasive_path_match" {
  value = data.tivrak_appsec_advanced_settings_evasive_path_match.example.output_text
}
