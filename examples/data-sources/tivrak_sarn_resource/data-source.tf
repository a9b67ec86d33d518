data "tivrak_sarn_resource" "example" {
  domain        = "storefront.sarn.net"
  resource_name = "origin-load"
}

output "resource_instances" {
  value = data.tivrak_sarn_resource.example.resource_instances
}
