data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

data "tivrak_appsec_security_policy" "storefront" {
  config_id            = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_name = "Storefront"
}

# Protects the storefront's sign-in operation, named by its operation ID, against account takeover.
resource "tivrak_kelvor_protected_operations" "example" {
  config_id          = data.tivrak_appsec_configuration.storefront.config_id
  security_policy_id = data.tivrak_appsec_security_policy.storefront.security_policy_id
  operation_id       = "b85e3eaa-d334-466d-857e-33308ce416be"
  protected_operation = jsonencode({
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
