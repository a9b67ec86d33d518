# The IP and GEO client lists whose name holds "storefront".
data "tivrak_clientlist_lists" "example" {
  name = "storefront"
  type = ["IP", "GEO"]
}

output "client_list_ids" {
  value = data.tivrak_clientlist_lists.example.list_ids
}
