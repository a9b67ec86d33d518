data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# The configuration's defaults for transactional endpoints; deleting the resource leaves them in the
# configuration.
resource "tivrak_truvam_transactional_endpoint_protection" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  transactional_endpoint_protection = jsonencode({
    standardTelemetry = {
      aggressiveThreshold = 90
      safeguardAction     = "USE_STRICT_ACTION"
      strictThreshold     = 50
    }
  })
}
