data "tivrak_property_include" "example" {
  include_id  = "inc_123456"
  contract_id = "ctr_1-ABCDE"
  group_id    = "grp_12345"
}

output "include_latest_version" {
  value = data.tivrak_property_include.example.latest_version
}
