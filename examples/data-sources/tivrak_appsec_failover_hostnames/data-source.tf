data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# The failover hostnames of the configuration.
data "tivrak_appsec_failover_hostnames" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "failover_hostnames" {
  value = data.tivrak_appsec_failover_hostnames.example.hostnames
}
