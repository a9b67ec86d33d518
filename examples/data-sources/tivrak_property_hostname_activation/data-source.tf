# One hostname activation of a property, with the hostnames it changed.
data "tivrak_property_hostname_activation" "example" {
  property_id            = "prp_123456"
  hostname_activation_id = "hxn_123456"
  include_hostnames      = true
}

output "activation_status" {
  value = data.tivrak_property_hostname_activation.example.status
}
