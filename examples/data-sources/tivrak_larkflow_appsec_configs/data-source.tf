# The security configurations of one contract and group whose logs a stream can carry.
data "tivrak_larkflow_appsec_configs" "example" {
  contract_id = "ctr_1-ABCDE"
  group_id    = "grp_12345"
}

output "appsec_configs" {
  value = data.tivrak_larkflow_appsec_configs.example.app_sec_configs
}
