data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront"
}

# Turns bot management on for the policy; deleting the resource leaves the settings in the configuration.
resource "tivrak_truvam_bot_management_settings" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
  bot_management_settings = jsonencode({
    enableBotManagement         = true
    enableActiveDetections      = true
    enableBrowserValidation     = true
    removeBotManagementCookies  = false
    thirdPartyProxyServiceInUse = false
  })
}
