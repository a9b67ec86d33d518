# The IP network lists whose name holds "Blocked".
data "tivrak_networklist_network_lists" "example" {
  name = "Blocked"
  type = "IP"
}

output "network_list_ids" {
  value = data.tivrak_networklist_network_lists.example.list
}
