data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# A rule of the configuration that matches requests for the admin paths; a policy gives it an
# action with tivrak_appsec_custom_rule_action.
resource "tivrak_appsec_custom_rule" "example" {
  config_id = data.tivrak_appsec_configuration.example.config_id
  custom_rule = jsonencode({
    name        = "Admin paths"
    description = "Requests for the admin pages"
    tag         = ["admin"]
    conditions = [
      {
        type          = "pathMatch"
        positiveMatch = true
        value         = ["/admin/*", "/wp-admin/*"]
        valueCase     = false
        valueWildcard = true
      },
    ]
  })
}
