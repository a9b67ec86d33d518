data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# The configuration's own code for the telemetry of transactional endpoint protection; deleting the
# resource leaves it in the configuration.
resource "tivrak_truvam_custom_code" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  custom_code = jsonencode({
    customCode = [
      {
        name        = "Checkout telemetry"
        description = "Collects the checkout form's telemetry"
        hostnames   = ["shop.example.com"]
      },
    ]
  })
}
