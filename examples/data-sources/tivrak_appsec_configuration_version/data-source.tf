data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# Whether the configuration's latest version is active on staging and on production.
data "tivrak_appsec_configuration_version" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  version   = data.tivrak_appsec_configuration.storefront.latest_version
}

output "latest_version_on_production" {
  value = data.tivrak_appsec_configuration_version.example.production_status
}
