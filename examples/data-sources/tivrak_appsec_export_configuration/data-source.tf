data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront security"
}

# The latest version of the configuration as Terraform blocks for its policies, match targets and
# custom rules, each with the command that imports it.
data "tivrak_appsec_export_configuration" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
  version   = data.tivrak_appsec_configuration.storefront.latest_version
  search    = ["SecurityPolicy.tf", "MatchTarget.tf", "CustomRule.tf"]
}

output "terraform_blocks" {
  value = data.tivrak_appsec_export_configuration.example.output_text
}
