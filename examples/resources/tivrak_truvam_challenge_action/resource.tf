data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# A response action that answers suspected bots with a browser challenge; the policy's bot
# category and detection actions name it by its `action_id`.
resource "tivrak_truvam_challenge_action" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  challenge_action = jsonencode({
    actionName    = "Browser challenge"
    challengeType = "BROWSER_CHALLENGE"
  })
}
