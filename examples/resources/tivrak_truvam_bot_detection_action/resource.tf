data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront"
}

# Denies the traffic of one of the platform's bot detections (its ID comes from the data source
# tivrak_truvam_bot_detection); deleting the resource leaves the action as it is.
resource "tivrak_truvam_bot_detection_action" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
  detection_id       = "4ab7e51a-2f89-4c6e-8bd5-e2b7c0a8f1d3"
  bot_detection_action = jsonencode({
    action = "deny"
  })
}
