data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# The configuration logs the attack payload of request bodies and nothing of response bodies.
resource "tivrak_appsec_advanced_settings_attack_payload_logging" "example" {
  config_id = data.tivrak_appsec_configuration.example.config_id
  attack_payload_logging = jsonencode({
    enabled = true
    requestBody = {
      type = "ATTACK_PAYLOAD"
    }
    responseBody = {
      type = "NONE"
    }
  })
}
