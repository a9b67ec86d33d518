data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# A response action that denies bots on the checkout pages and only monitors them elsewhere.
resource "tivrak_truvam_conditional_action" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  conditional_action = jsonencode({
    actionName    = "Deny bots at checkout"
    defaultAction = "monitor"
    conditionalActionRules = [
      {
        action = "deny"
        conditions = [
          {
            type          = "requestPathCondition"
            positiveMatch = true
            paths         = ["/checkout/*"]
          },
        ]
      },
    ]
  })
}
