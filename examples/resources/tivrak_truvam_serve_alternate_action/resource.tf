data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# A response action that serves suspected bots a cached copy from another origin.
resource "tivrak_truvam_serve_alternate_action" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  serve_alternate_action = jsonencode({
    actionName        = "Serve the cached catalogue"
    alternateHostname = "cache.example.com"
    alternatePath     = "/catalogue"
  })
}
