# A security configuration by its name, with its latest version and the versions active on each
# network.
data "tivrak_appsec_configuration" "example" {
  name = "Storefront security"
}

output "config_id" {
  value = data.tivrak_appsec_configuration.example.config_id
}
