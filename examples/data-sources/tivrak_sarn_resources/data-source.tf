data "tivrak_sarn_resources" "example" {
  domain = "storefront.sarn.net"
}

output "resources" {
  value = data.tivrak_sarn_resources.example.resources
}
