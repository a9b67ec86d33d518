data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# A deny action that answers 403 with the storefront's own page; a rule or an attack group takes
# its ID, such as "deny_custom_622918", as its action.
resource "tivrak_appsec_custom_deny" "example" {
  config_id = data.tivrak_appsec_configuration.example.config_id
  custom_deny = jsonencode({
    name        = "Storefront deny page"
    description = "The storefront's page for refused requests"
    parameters = [
      {
        name  = "response_status_code"
        value = "403"
      },
      {
        name  = "response_content_type"
        value = "text/html"
      },
      {
        name  = "response_body_content"
        value = "<html><body>Your request was refused.</body></html>"
      },
    ]
  })
}
