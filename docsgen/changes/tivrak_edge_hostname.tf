resource "tivrak_edge_hostname" "example" {
  ip_behavior = "IPV4"
}
