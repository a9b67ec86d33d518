data "tivrak_sarn_datacenter" "example" {
  domain        = "storefront.sarn.net"
  datacenter_id = 3131
}

output "city" {
  value = data.tivrak_sarn_datacenter.example.city
}
