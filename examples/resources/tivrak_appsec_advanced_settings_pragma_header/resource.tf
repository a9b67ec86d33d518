data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# The Pragma header is removed from responses, except for clients of the office network.
resource "tivrak_appsec_advanced_settings_pragma_header" "example" {
  config_id = data.tivrak_appsec_configuration.example.config_id
  pragma_header = jsonencode({
    action            = "REMOVE"
    conditionOperator = "OR"
    excludeCondition = [
      {
        type          = "ipMatch"
        positiveMatch = true
        value         = ["192.0.2.0/24"]
        useHeaders    = false
      },
    ]
  })
}
