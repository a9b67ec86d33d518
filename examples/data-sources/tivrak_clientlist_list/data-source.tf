data "tivrak_clientlist_list" "example" {
  list_id = "12345_STOREFRONTBLOCKED"
}

output "client_list_items" {
  value = data.tivrak_clientlist_list.example.list.items
}
