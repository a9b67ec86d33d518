# The domain's default datacenter, which a map can name as its default_datacenter.
data "tivrak_sarn_default_datacenter" "example" {
  domain     = "storefront.sarn.net"
  datacenter = 5400
}

output "default_datacenter_id" {
  value = data.tivrak_sarn_default_datacenter.example.datacenter_id
}
