data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# A response action that answers with a page of its own and the status 403.
resource "tivrak_truvam_custom_deny_action" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  custom_deny_action = jsonencode({
    actionName          = "Deny with a page"
    responseStatusCode  = 403
    responseContentType = "text/html"
    responseContent     = "<html><body>Access denied.</body></html>"
  })
}
