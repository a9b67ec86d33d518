data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# Watches the storefront hostnames at a moderate sensitivity, stricter on checkout, and leaves out
# the health checks of the load balancers.
resource "tivrak_appsec_behavioral_ddos_profile" "example" {
  config_id   = data.tivrak_appsec_configuration.example.config_id
  name        = "Storefront traffic"
  description = "Request floods on the storefront"
  sensitivity = "MODERATE"
  hostnames   = ["www.example.com", "shop.example.com"]

  sensitivity_overrides = [
    {
      host        = "shop.example.com"
      path        = "/checkout"
      sensitivity = "STRICT"
    },
  ]

  bypass_conditions = [
    {
      type  = "RequestHeaderCondition"
      names = ["X-Health-Check"]
    },
  ]
}
