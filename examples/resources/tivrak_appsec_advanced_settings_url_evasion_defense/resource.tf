data "tivrak_appsec_configuration" "example" {
  name = "Storefront"
}

# The trusted clients' IP client lists.
data "tivrak_clientlist_lists" "trusted" {
  name = "Trusted"
  type = ["IP"]
}

# URL evasion defense is on for the configuration; trusted clients are exempt, and one mitigation
# rule denies except on the static paths.
resource "tivrak_appsec_advanced_settings_url_evasion_defense" "example" {
  config_id    = data.tivrak_appsec_configuration.example.config_id
  status       = "enabled"
  bypass_lists = data.tivrak_clientlist_lists.trusted.list_ids

  rules = [
    {
      rule_id            = 1001
      action             = "deny"
      condition_operator = "OR"
      conditions = [
        {
          type           = "pathMatch"
          paths          = ["/static/*"]
          positive_match = true
        },
      ]
    },
  ]
}
