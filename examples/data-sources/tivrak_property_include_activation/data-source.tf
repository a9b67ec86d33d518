# The include's current activation on staging.
data "tivrak_property_include_activation" "example" {
  include_id  = "inc_123456"
  contract_id = "ctr_1-ABCDE"
  group_id    = "grp_12345"
  network     = "STAGING"
}

output "activated_version" {
  value = data.tivrak_property_include_activation.example.version
}
