data "tivrak_edge_hostname" "example" {
  edge_hostname = "downloads.example.com.secure.tivrak.net"
  contract_id   = "ctr_1-ABCDE"
  group_id      = "grp_12345"
}

output "edge_hostname_id" {
  value = data.tivrak_edge_hostname.example.edge_hostname_id
}
