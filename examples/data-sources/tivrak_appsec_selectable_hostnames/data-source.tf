data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# The hostnames that the configuration can select for protection.
data "tivrak_appsec_selectable_hostnames" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "selectable_hostnames" {
  value = data.tivrak_appsec_selectable_hostnames.example.hostnames
}
