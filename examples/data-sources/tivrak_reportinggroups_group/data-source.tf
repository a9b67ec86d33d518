data "tivrak_reportinggroups_group" "example" {
  reporting_group_id = 98765
}

output "reporting_group_name" {
  value = data.tivrak_reportinggroups_group.example.reporting_group_name
}
