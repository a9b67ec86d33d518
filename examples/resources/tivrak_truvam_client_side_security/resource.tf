data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# Deleting the resource leaves the settings in the configuration.
resource "tivrak_truvam_client_side_security" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  client_side_security = jsonencode({
    useAllSecureTraffic       = true
    useStrictCspCompatibility = false
  })
}
