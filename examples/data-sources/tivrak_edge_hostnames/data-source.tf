data "tivrak_edge_hostnames" "example" {
  contract_id = "ctr_1-ABCDE"
  group_id    = "grp_12345"
}

output "edge_hostnames" {
  value = data.tivrak_edge_hostnames.example.edge_hostnames
}
