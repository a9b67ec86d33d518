# The CP codes of one contract and group that a reporting group can hold.
data "tivrak_reportinggroups_cp_codes" "example" {
  contract_id = "ctr_1-ABCDE"
  group_id    = "grp_12345"
}

output "cp_code_ids" {
  value = data.tivrak_reportinggroups_cp_codes.example.cp_codes
}
