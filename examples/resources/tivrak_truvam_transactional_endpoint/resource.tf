data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront"
}

# Protects the storefront's checkout operation, named by its operation ID, from bots: requests scored
# 90 and above are denied, those from 50 only monitored.
resource "tivrak_truvam_transactional_endpoint" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
  operation_id       = "e7c1f0d2-9a4b-4c3e-8f5d-2b6a1c9e7d40"
  transactional_endpoint = jsonencode({
    telemetryType = "STANDARD_TELEMETRY"
    traffic = {
      standardTelemetry = {
        aggressiveThreshold = 90
        aggressiveAction    = "deny"
        strictThreshold     = 50
        strictAction        = "monitor"
      }
    }
  })
}
