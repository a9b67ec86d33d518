data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# The notes of the configuration's latest version.
data "tivrak_appsec_version_notes" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "version_notes" {
  value = data.tivrak_appsec_version_notes.example.json
}
