data "tivrak_reportinggroups_cp_code" "example" {
  cp_code_id = 123456
}

output "cp_code_name" {
  value = data.tivrak_reportinggroups_cp_code.example.name
}
