data "tivrak_appsec_configuration" "storefront" {
  name = "Storefront"
}

# How well the transactional endpoints of the configuration's latest version are covered; without
# `config_id`, the report of the whole account.
data "tivrak_truvam_bot_endpoint_coverage_report" "example" {
  config_id = data.tivrak_appsec_configuration.storefront.config_id
}

output "coverage_report_json" {
  value = data.tivrak_truvam_bot_endpoint_coverage_report.example.json
}
