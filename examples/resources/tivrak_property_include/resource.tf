# The rule tree, kept in files beside the configuration.
data "tivrak_property_rules_template" "common" {
  template_file = "include-snippets/main.json"
}

# Settings that several properties share, kept in one include.
resource "tivrak_property_include" "example" {
  name        = "common-settings"
  contract_id = "ctr_1-ABCDE"
  group_id    = "grp_12345"
  product_id  = "prd_Download_Delivery"
  type        = "COMMON_SETTINGS"
  rule_format = "v2025-10-16"
  rules       = data.tivrak_property_rules_template.common.json
}
