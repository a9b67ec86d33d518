# IP list

# Address ranges, IPv4 and IPv6, that a security policy refuses.
resource "tivrak_networklist_network_list" "example" {
  name        = "Blocked ranges"
  type        = "IP"
  description = "Address ranges refused at the edge"
  list        = ["192.0.2.0/24", "198.51.100.17", "2001:db8::/32"]
  mode        = "REPLACE"
  contract_id = "ctr_1-ABCDE"
  group_id    = 12345
}
