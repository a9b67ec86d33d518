# The reporting groups of one contract that hold a given CP code.
data "tivrak_reportinggroups_groups" "example" {
  contract_id = "ctr_1-ABCDE"
  cp_code_id  = "cpc_123456"
}

output "reporting_groups" {
  value = data.tivrak_reportinggroups_groups.example.groups
}
